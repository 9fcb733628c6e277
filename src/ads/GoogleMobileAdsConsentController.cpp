/*
 * Gets the user's ad consent from the ad network's consent component and reports through a
 * callback. GatherConsent updates the consent information first, then completes at once if ads may
 * already be requested, or else has the form loaded and shown if one is required. Both steps
 * answer later, so each callback holds the component weakly and checks it before use.
 */
#include "ads/GoogleMobileAdsConsentController.h"

#include "platform/ads_sdk/ad_network.h"

namespace bg {

using ads_sdk::ConsentStatus;

bool GoogleMobileAdsConsentController::CanRequestAds() const {
  auto s = engine().Service<ads_sdk::AdNetwork>().consent().status();
  return s == ConsentStatus::Obtained || s == ConsentStatus::NotRequired;
}

void GoogleMobileAdsConsentController::GatherConsent(Completion onComplete) {
  engine().log().Info("Gathering consent.");
  ads_sdk::ConsentRequestParameters params;
  params.TagForUnderAgeOfConsent = false;
  params.DebugGeographyEnabled = false;
  if (!onComplete) return;
  // The answers may come after this component is gone; they then do nothing.
  Weak<GoogleMobileAdsConsentController> self(this);
  auto& consent = engine().Service<ads_sdk::AdNetwork>().consent();
  consent.Update(params, [self, onComplete](std::optional<ads_sdk::FormError> error) {
    auto* c = self.get();
    if (!c) return;
    if (error) return onComplete(error->Message);
    c->engine().log().Info("Consent information updated.");
    // This is the one path that passes nullopt. A failed update or a failed form passes its
    // message, and a form that ends without error raises Showform instead of calling onComplete.
    if (c->CanRequestAds()) return onComplete(std::nullopt);
    c->engine().Service<ads_sdk::AdNetwork>().consent().LoadAndShowConsentFormIfRequired(
        [self, onComplete](std::optional<ads_sdk::FormError> formError) {
          if (!self) return;
          if (formError) return onComplete(formError->Message);
          if (Showform) Showform();
        });
  });
}

void GoogleMobileAdsConsentController::ShowPrivacyOptionsForm(Completion onComplete) {
  engine().log().Info("Showing privacy options form.");
  if (!onComplete) return;
  Weak<GoogleMobileAdsConsentController> self(this);
  engine().Service<ads_sdk::AdNetwork>().consent().LoadAndShowConsentFormIfRequired(
      [self, onComplete](std::optional<ads_sdk::FormError> formError) {
        if (self && formError) onComplete(formError->Message);
      });
}

}  // namespace bg
