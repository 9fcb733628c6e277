#pragma once
// Asks the user for consent through the network's consent component. Logs straight to the engine
// log (not through PrintStatus).
#include <functional>
#include <optional>
#include <string>

#include "platform/engine.h"

namespace bg {

class GoogleMobileAdsConsentController : public Component {
 public:
  using Completion = std::function<void(std::optional<std::string> error)>;

  // Raised after the consent form closes without error. Nothing in the game subscribes.
  static inline std::function<void()> Showform;

  // True when the consent status is Obtained or NotRequired.
  bool CanRequestAds() const;
  // Updates the consent information and shows the form if required (see the .cpp for which paths
  // call onComplete).
  void GatherConsent(Completion onComplete);
  // For a settings button; nothing in the game calls it.
  void ShowPrivacyOptionsForm(Completion onComplete);
};

}  // namespace bg
