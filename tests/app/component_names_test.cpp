// Every component goes by its class name in the console ("tree", "get enabled") and the logs:
// the names that scripts and their expected answers hold, pinned here byte for byte.
#include <gtest/gtest.h>

#include "ads/AdEventController.h"
#include "ads/AdmobManager.h"
#include "ads/AdsController.h"
#include "ads/AttPermissionRequest.h"
#include "ads/FireBaseInitializer.h"
#include "ads/FirebaseAnalyticsHandler.h"
#include "ads/GoogleMobileAdsConsentController.h"
#include "ads/LoadAds.h"
#include "ads/MaxMediation.h"
#include "ads/RewardedCounter.h"
#include "bus/CarBump.h"
#include "bus/CharacterScript.h"
#include "bus/CrashReaction.h"
#include "bus/EditorPath.h"
#include "bus/MovePathScript.h"
#include "bus/PlayerBusManager.h"
#include "bus/RewardController.h"
#include "bus/RouteGuide.h"
#include "bus/Traffic.h"
#include "bus/passenger.h"
#include "bus/passenger_Drop.h"
#include "menu/BusSelection.h"
#include "menu/CameraRotateAround.h"
#include "menu/ChangeInput.h"
#include "menu/ImageMovement.h"
#include "menu/LevelLock.h"
#include "menu/LevelLockImages.h"
#include "menu/StarsShown.h"
#include "bus/LevelResult.h"
#include "bus/Ghost.h"
#include "menu/MainUIManager.h"
#include "menu/MovingArrows.h"
#include "menu/NameTransfer.h"
#include "menu/ObjectRotation.h"
#include "menu/ProfileMarks.h"
#include "menu/ReadingChoices.h"
#include "menu/Rotate.h"
#include "menu/RotateCheckpoint.h"
#include "menu/SettingController.h"
#include "menu/ShowGarage.h"
#include "menu/UpDownAnim.h"
#include "platform/captions.h"
#include "platform/car_look.h"
#include "platform/figure.h"
#include "platform/media.h"
#include "platform/music/music_player.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "platform/vehicle/vehicle.h"
#include "scenes/bus_model.h"
#include "scenes/level_world.h"
#include "scenes/pop_effect.h"
#include "scenes/scene_cameras.h"
#include "session/CompleteCashReward.h"
#include "session/CutSceneManager.h"
#include "session/FinishLine.h"
#include "session/GamePlay.h"
#include "session/LevelSeletion.h"
#include "session/LevelsController.h"
#include "session/LightSet.h"
#include "session/TurnPhoneCard.h"
#include "session/SoundController.h"
#include "session/SoundControllerComplete.h"
#include "session/SpawnPointController.h"
#include "session/TimerTest.h"
#include "session/WriteText.h"
#include "state/DontDestroyOnLoad.h"
#include "state/LoadingScreen.h"
#include "state/ReadingSettings.h"
#include "state/SceneLoad.h"
#include "state/load.h"
#include "support/case_name.h"
#include "support/harness.h"

namespace bg {
namespace {

// One row of the table: the expected name beside the function that adds that component. A plain
// function pointer with one signature lets components of unrelated types share a single table,
// where the type itself could not be stored as a value.
struct NameCase {
  // Used twice: as the expected answer of TypeName and, through CaseName, as the name of the
  // generated test. Changing it therefore also changes the name by which a test filter finds the
  // case.
  const char* name;  // as the console prints it
  // Takes the object by reference, so there must be a real object to add to, and returns the new
  // component as its base type. The test body then needs no knowledge of the concrete class.
  Component* (*add)(GameObject&);
};

// Each use as &Add<T> in the table makes a separate function for that class, all with the
// signature NameCase holds. A class that does not derive from Component fails to compile here,
// because its pointer would not convert to the return type.
template <class T>
Component* Add(GameObject& o) {
  // No arguments are passed, so a component listed in the table must be addable without any. The
  // object keeps the component in its own list, as the second check of the test relies on, so the
  // caller must not delete the returned pointer.
  return o.AddComponent<T>();
}

// The fixture has no state of its own; each case builds its harness inside the test body, so
// nothing added for one class is there when the next one is checked.
class ComponentName : public ::testing::TestWithParam<NameCase> {};

// Each row runs as a test of its own: build a scene with one inactive object, add the row's
// component to it, then compare the name twice. A wrong name therefore fails one case, named after
// the class, and leaves the other rows to be checked.
TEST_P(ComponentName, IsItsClassName) {
  // Declared first, so it is destroyed last: the object and the component used below belong to the
  // scene set up through it, and the raw pointers to them are good only while the harness lives.
  test::Harness h;
  // Declared outside the callback, which captures it by reference and fills it in, since the
  // object is still needed after Scene returns. It is null until the callback has run.
  GameObject* o = nullptr;
  // Inactive, so the component is only added: none of its handlers runs.
  h.Scene([&](Scene& s) {
    o = s.CreateObject("holder");
    // This must come before the component is added further down. On an active object, adding could
    // start the component's handlers, and many of these classes would then look for scenes,
    // buttons or services that this bare scene does not have.
    o->SetActive(false);
  });
  // The component is added after the scene's callback has finished, to the object that is already
  // inactive. GetParam().add is the Add instance of this row's class, so this one line serves the
  // whole table.
  Component* c = GetParam().add(*o);
  // Asked through the base pointer, so the answer has to come from the object's real class. Were
  // BusSelection to answer with its base's name, the case would get "Component" and fail.
  EXPECT_EQ(c->TypeName(), GetParam().name);
  // The same question put to the object's own list, which is where a walk over its components
  // would meet it. The last entry is the right one because the component has just been added; it
  // would not be if adding a component put another one after it.
  EXPECT_EQ(o->components().back()->TypeName(), GetParam().name);
}

// The table is written by hand and not gathered from the classes, so a new component is checked
// only once it has a row here and its header is included above. Rows keep the class's exact
// spelling and case, odd ones too: LevelSeletion, load and passenger_Drop, or FireBaseInitializer
// beside FirebaseAnalyticsHandler. Base classes such as Component, Collider and Widget have rows
// as well, since they can be added themselves. Names must stay distinct, because GoogleTest does
// not accept two cases of one suite with the same name.
INSTANTIATE_TEST_SUITE_P(EveryComponent, ComponentName,
                         ::testing::Values(
                             NameCase{"Component", &Add<Component>},
                             NameCase{"AdEventController", &Add<AdEventController>},
                             NameCase{"AdmobManager", &Add<AdmobManager>},
                             NameCase{"AdsController", &Add<AdsController>},
                             NameCase{"Animator", &Add<Animator>},
                             NameCase{"AttPermissionRequest", &Add<AttPermissionRequest>},
                             NameCase{"AudioListener", &Add<AudioListener>},
                             NameCase{"AudioSource", &Add<AudioSource>},
                             NameCase{"BoxCollider", &Add<BoxCollider>},
                             NameCase{"BusLights", &Add<BusLights>},
                             NameCase{"BusSelection", &Add<BusSelection>},
                             NameCase{"Button", &Add<Button>},
                             NameCase{"ButtonInput", &Add<ButtonInput>},
                             NameCase{"Camera", &Add<Camera>},
                             NameCase{"CameraOrbit", &Add<CameraOrbit>},
                             NameCase{"CameraRotateAround", &Add<CameraRotateAround>},
                             NameCase{"Canvas", &Add<Canvas>},
                             NameCase{"CapsuleCollider", &Add<CapsuleCollider>},
                             NameCase{"CaptionStrip", &Add<CaptionStrip>},
                             NameCase{"ChangeInput", &Add<ChangeInput>},
                             NameCase{"CarBump", &Add<CarBump>},
                             NameCase{"CarLook", &Add<CarLook>},
                             NameCase{"CharacterScript", &Add<CharacterScript>},
                             NameCase{"Collider", &Add<Collider>},
                             NameCase{"CompleteCashReward", &Add<CompleteCashReward>},
                             NameCase{"CrashReaction", &Add<CrashReaction>},
                             NameCase{"CutSceneManager", &Add<CutSceneManager>},
                             NameCase{"Dashboard", &Add<Dashboard>},
                             NameCase{"DontDestroyOnLoad", &Add<DontDestroyOnLoad>},
                             NameCase{"DoorHinges", &Add<DoorHinges>},
                             NameCase{"DrivingControls", &Add<DrivingControls>},
                             NameCase{"EditorPath", &Add<EditorPath>},
                             NameCase{"Figure", &Add<Figure>},
                             NameCase{"FinishLine", &Add<FinishLine>},
                             NameCase{"FirebaseAnalyticsHandler", &Add<FirebaseAnalyticsHandler>},
                             NameCase{"FireBaseInitializer", &Add<FireBaseInitializer>},
                             NameCase{"GamePlay", &Add<GamePlay>},
                             NameCase{"GoogleMobileAdsConsentController", &Add<GoogleMobileAdsConsentController>},
                             NameCase{"Ground", &Add<Ground>},
                             NameCase{"PickupLook", &Add<PickupLook>},
                             NameCase{"Image", &Add<Image>},
                             NameCase{"ImageMovement", &Add<ImageMovement>},
                             NameCase{"InputField", &Add<InputField>},
                             NameCase{"LevelErrorReturn", &Add<LevelErrorReturn>},
                             NameCase{"LevelLock", &Add<LevelLock>},
                             NameCase{"LevelLockImages", &Add<LevelLockImages>},
                             NameCase{"LevelResult", &Add<LevelResult>},
                             NameCase{"GhostRecorder", &Add<GhostRecorder>},
                             NameCase{"GhostRunner", &Add<GhostRunner>},
                             NameCase{"StarsShown", &Add<StarsShown>},
                             NameCase{"LevelsController", &Add<LevelsController>},
                             NameCase{"LevelSeletion", &Add<LevelSeletion>},
                             NameCase{"LightSet", &Add<LightSet>},
                             NameCase{"TurnPhoneCard", &Add<TurnPhoneCard>},
                             NameCase{"load", &Add<load>},
                             NameCase{"LoadAds", &Add<LoadAds>},
                             NameCase{"LoadingScreen", &Add<LoadingScreen>},
                             NameCase{"MainUIManager", &Add<MainUIManager>},
                             NameCase{"MaxMediation", &Add<MaxMediation>},
                             NameCase{"MeshRenderer", &Add<MeshRenderer>},
                             NameCase{"MovePathScript", &Add<MovePathScript>},
                             NameCase{"MovingArrows", &Add<MovingArrows>},
                             NameCase{"MusicPlayer", &Add<MusicPlayer>},
                             NameCase{"NameTransfer", &Add<NameTransfer>},
                             NameCase{"ObjectRotation", &Add<ObjectRotation>},
                             NameCase{"passenger", &Add<passenger>},
                             NameCase{"passenger_Drop", &Add<passenger_Drop>},
                             NameCase{"PlayerBusManager", &Add<PlayerBusManager>},
                             NameCase{"PointLight", &Add<PointLight>},
                             NameCase{"PopEffect", &Add<PopEffect>},
                             NameCase{"PoseFollower", &Add<PoseFollower>},
                             NameCase{"ProfileMarks", &Add<ProfileMarks>},
                             NameCase{"Rain", &Add<Rain>},
                             NameCase{"ReadingChoices", &Add<ReadingChoices>},
                             NameCase{"ReadingSettings", &Add<ReadingSettings>},
                             NameCase{"RewardController", &Add<RewardController>},
                             NameCase{"RewardedCounter", &Add<RewardedCounter>},
                             NameCase{"RigidBody", &Add<RigidBody>},
                             NameCase{"Rotate", &Add<Rotate>},
                             NameCase{"RotateCheckpoint", &Add<RotateCheckpoint>},
                             NameCase{"RouteGuide", &Add<RouteGuide>},
                             NameCase{"SceneLoad", &Add<SceneLoad>},
                             NameCase{"Selectable", &Add<Selectable>},
                             NameCase{"SettingController", &Add<SettingController>},
                             NameCase{"ShowGarage", &Add<ShowGarage>},
                             NameCase{"Slider", &Add<Slider>},
                             NameCase{"SoundController", &Add<SoundController>},
                             NameCase{"SoundControllerComplete", &Add<SoundControllerComplete>},
                             NameCase{"SpawnPointController", &Add<SpawnPointController>},
                             NameCase{"SphereCollider", &Add<SphereCollider>},
                             NameCase{"StopCameraFraming", &Add<StopCameraFraming>},
                             NameCase{"Text", &Add<Text>},
                             NameCase{"TimerTest", &Add<TimerTest>},
                             NameCase{"Traffic", &Add<Traffic>},
                             NameCase{"UpDownAnim", &Add<UpDownAnim>},
                             NameCase{"VehicleController", &Add<VehicleController>},
                             NameCase{"Widget", &Add<Widget>},
                             NameCase{"WriteText", &Add<WriteText>}),
                         [](const auto& i) { return test::CaseName(i.param.name); });

}  // namespace
}  // namespace bg
