#pragma once
// A gameplay scene for the bus's tests: the session controller and timer, a canvas, the main
// camera, one level root per level (the played one shown) and the bus built by BuildBus from level
// documents given by the test. Helpers enter triggers, touch colliders and read the bus state;
// objects are found, seen and pressed with the words of support/objects.h.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/process_reset.h"
#include "bus/PlayerBusManager.h"
#include "bus/RewardController.h"
#include "bus/passenger.h"
#include "bus/passenger_Drop.h"
#include "menu/MainUIManager.h"
#include "platform/media.h"
#include "platform/ui.h"
#include "scenes/gameplay_build.h"
#include "scenes/level_data.h"
#include "session/GamePlay.h"
#include "session/TimerTest.h"
#include "state/level_rules.h"
#include "support/harness.h"
#include "support/objects.h"

namespace bg::test {

// A level document with `passengers` passengers waiting at the first stop, and the given stops
// 100 m apart along +z. Passengers walk 2 m to the door at 4 m/s and 3 m away from it when they alight.
inline nlohmann::json BusLevel(int passengers, const std::vector<std::string>& stops) {
  using nlohmann::json;
  json doc = json::object();
  json list = json::array();
  for (int i = 0; i < passengers; ++i) {
    float z = 100 + static_cast<float>(i);
    list.push_back({{"pos", {4, z}}, {"board", {{3, z}, {2, z}}}, {"alight", {{5, z}, {7, z}}}, {"seat", i}, {"speed", 4}});
  }
  doc["passengers"] = {{"list", list}};
  json st = json::array();
  for (size_t i = 0; i < stops.size(); ++i) st.push_back({{"tag", stops[i]}, {"pos", {0, 100 + 100 * static_cast<int>(i)}}});
  doc["stops"] = st;
  return doc;
}

class BusFixture : public ::testing::Test, public ObjectWords {
 protected:
  BusFixture() : ObjectWords(h.engine) {}
  Harness h;
  Scene* scene = nullptr;
  GameObject* bus = nullptr;
  PlayerBusManager* pbm = nullptr;
  RewardController* rc = nullptr;
  GamePlay* gp = nullptr;
  TimerTest* timer = nullptr;
  GameObject* controls = nullptr;
  Camera* mainCam = nullptr;
  GameObject* levelRoot = nullptr;

  void SetUp() override { ResetProcessState(); }
  void TearDown() override { ResetProcessState(); }

  // Builds the scene for `levelNo` in mission mode; `doc` is that level's document.
  void Build(int levelNo, const nlohmann::json& doc, int mode = 1) {
    MainUIManager::mode = mode;
    MainUIManager::levelNo = levelNo;
    // The level's rules as its shipped file gives them, handed over as the gameplay scene does.
    SetRulesOf(levelNo, LoadLevelData(LevelsDir(), levelNo).rules);
    auto shared = std::make_shared<const nlohmann::json>(doc);
    scene = &h.Scene([&](Scene& s) {
      GameplayBuild b{s, levelNo};
      b.levelFiles.resize(kLevelCount);
      b.levelDocs.resize(kLevelCount);
      b.levelErrors.resize(kLevelCount);
      b.levelRoots.resize(kLevelCount);
      for (int i = 0; i < kLevelCount; ++i) {
        b.levelFiles[i] = "level" + std::to_string(i + 1) + ".json";
        b.levelRoots[i] = s.CreateObject("levels[" + std::to_string(i) + "]");
        b.levelRoots[i]->SetActive(i + 1 == levelNo);
      }
      b.levelDocs[levelNo - 1] = shared;
      levelRoot = b.levelRoots[levelNo - 1];
      GameObject* g = s.CreateObject("GamePlay");
      gp = g->AddComponent<GamePlay>();
      timer = g->AddComponent<TimerTest>();
      timer->SetEnabled(false);
      for (const char* name : {"levelFailPanel", "levelCompletePanel", "pausePanel"}) {
        GameObject* p = s.CreateObject(name);
        p->SetActive(false);
        (name == std::string("levelFailPanel") ? gp->levelFailPanel
         : name == std::string("levelCompletePanel") ? gp->levelCompletePanel : gp->pausePanel) = p;
      }
      controls = s.CreateObject("ControlButtons");
      gp->ControlButtons = controls;
      b.gamePlay = gp;
      b.controlButtons = controls;
      b.canvas = s.CreateObject("Canvas");
      b.canvas->AddComponent<Canvas>();
      b.mainCam = s.CreateObject("MainCam");
      mainCam = b.mainCamera = b.mainCam->AddComponent<Camera>();
      b.allSounds = s.CreateObject("AllSounds");
      BuildBus(b);
      bus = b.bus;
    });
    pbm = bus->GetComponent<PlayerBusManager>();
    rc = bus->GetComponent<RewardController>();
    h.Frames(1);
  }

  GameObject* InLevel(const std::string& path) const {
    GameObject* o = levelRoot->FindChild(path);
    EXPECT_NE(o, nullptr) << path;
    return o;
  }
  void Enter(GameObject* trigger) { h.engine.DeliverTrigger(*bus, *trigger); }
  void Touch(GameObject* other) { h.engine.DeliverCollision(*bus, *other); }
  GameObject* Stop(int i) { return InLevel("ParkingPointsParent/ParkingPoint[" + std::to_string(i) + "]"); }
  GameObject* Passenger(int i) { return InLevel("PassengersParent/Passenger[" + std::to_string(i) + "]"); }
  bool Kinematic() const { return bus->GetComponent<RigidBody>()->isKinematic; }
  bool Completed() const { return gp->ending() == GamePlay::Ending::Completed; }
  bool Failed() const { return gp->ending() == GamePlay::Ending::Failed; }
  // Runs frames until `s` seconds of game time have passed since the call.
  void Run(double s) { h.Seconds(s); }
  // The text of a display's first child (the bus's message boards).
  std::string DisplayText(const std::string& display) const {
    GameObject* d = Need(display);
    return d ? d->GetChild(0)->GetComponent<Text>()->text : "";
  }
};

}  // namespace bg::test
