#pragma once
// Shows on the profile's controls which choices were made: a made choice turns green and its label
// reads "[x] ...", the name button reads "Saved" once a name is stored. Reads NameTransfer's flags
// every frame; changes nothing of the profile itself.
#include <string>

#include "menu/NameTransfer.h"
#include "platform/ui.h"

namespace bg {

class ProfileMarks : public Component {
 public:
  Weak<NameTransfer> profile;
  Weak<Button> nameButton, age, character, gender;
  Color open{0.95f, 0.7f, 0.15f, 1}, made{0.3f, 0.8f, 0.35f, 1};

 protected:
  void OnUpdate() override {
    NameTransfer* p = profile.get();
    if (!p) return;
    Mark(nameButton, p->Name, N_("OK"), N_("Saved"));
    Mark(age, p->Age, N_("[ ] Age"), N_("[x] Age"));
    Mark(character, p->Character, N_("[ ] Character"), N_("[x] Character"));
    Mark(gender, p->Gender, N_("[ ] Gender"), N_("[x] Gender"));
  }

 private:
  void Mark(const Weak<Button>& w, bool done, const char* openLabel, const char* doneLabel) {
    if (Button* b = w.get()) {
      b->color = done ? made : open;
      b->label = done ? doneLabel : openLabel;
    }
  }
};

}  // namespace bg
