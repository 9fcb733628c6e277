/*
 * Runs one timed sequence from the start of the object: it switches off the main camera, its
 * listener and the controls, waits, then restores them. In other modes or levels it ends before
 * changing anything.
 */
#include "session/CutSceneManager.h"

#include "menu/MainUIManager.h"
#include "platform/media.h"
#include "state/level_rules.h"

namespace bg {

void CutSceneManager::OnStart() { StartSequence("CutScene", Play()); }

Sequence CutSceneManager::Play() {
  if (MainUIManager::mode != 1 || !RulesOf(MainUIManager::levelNo).introCutScene) co_return;
  if (GameObject* cam = MainCam.get()) {
    if (auto* l = cam->GetComponent<AudioListener>()) l->SetEnabled(false);
    if (auto* c = cam->GetComponent<Camera>()) c->SetEnabled(false);
  }
  if (GameObject* canvas = controlsCanvas.get()) canvas->SetActive(false);
  co_await WaitSeconds{kLength};
  if (GameObject* scene = gameObject().GetChild(0)) scene->SetActive(false);
  // The weak handles are read again here because their objects may have gone during the wait.
  if (GameObject* cam = MainCam.get())
    if (auto* c = cam->GetComponent<Camera>()) c->SetEnabled(true);
  if (GameObject* canvas = controlsCanvas.get()) canvas->SetActive(true);
  if (GameObject* cam = MainCam.get())
    if (auto* l = cam->GetComponent<AudioListener>()) l->SetEnabled(true);
}

}  // namespace bg
