#pragma once
// The player's bus as the level session sees it (the session controller and the finish line). The
// bus's folder lies above the session's, so the bus's manager implements this and is Current while
// PlayerBusManager::Instance points at it; the session never includes bus/.
#include "platform/engine.h"
#include "platform/media.h"

namespace bg {

class PlayerBus {
 public:
  // The running bus: set with PlayerBusManager::Instance, cleared when that one is destroyed.
  static inline PlayerBus* Current = nullptr;

  virtual GameObject* busBody() const = 0;        // the bus itself, with its RigidBody
  virtual GameObject* stopCamera() const = 0;     // shown on arrival at a stop and at the finish doors
  virtual GameObject* hoodCamera() const = 0;     // the hood view
  virtual GameObject* wellDoneMessage() const = 0;
  virtual GameObject* doors() const = 0;          // animator with "OpenDoor" / "CloseDoor"
  virtual AudioSource* doorSound() const = 0;
  virtual bool holdsBus() const = 0;              // a stop holds the bus still

 protected:
  ~PlayerBus() = default;
};

}  // namespace bg
