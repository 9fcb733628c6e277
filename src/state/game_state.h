#pragma once
// Saved keys of the game. (The reset of every process-wide variable is app/process_reset.h: it
// sees every game folder.)
//
// Balances: "coin" is the balance the player sees and spends. The completion sequence's 1500 goes
// to the separate counter "coins", which nothing reads; the menu's rewarded-video reward goes to
// "coin", because its panel tells the player the coins were received.
namespace bg::keys {
inline constexpr const char* kCoin = "coin";
inline constexpr const char* kCoins = "coins";
inline constexpr const char* kCash = "cash";
inline constexpr const char* kLevels = "levels";
inline constexpr const char* kCar1 = "car1";  // bus 2 bought
inline constexpr const char* kCar2 = "car2";  // bus 3 bought
inline constexpr const char* kCar3 = "car3";  // bus 4 bought
inline constexpr const char* kControls = "Controls";  // "Button", "Tilt" or "Steering"
inline constexpr const char* kLanguage = "Language";  // the chosen language's code ("de"); unset: the system's
inline constexpr const char* kControl = "control";    // in-level toggle: 0 buttons, 1 wheel
inline constexpr const char* kHood = "Hood";          // 0 chase camera, 1 hood camera
inline constexpr const char* kName = "name";
inline constexpr const char* kTextSize = "TextSize";  // 0 normal, 1 large, 2 largest (ReadingSettings)
inline constexpr const char* kCaptions = "Captions";  // 1 shows the sounds' captions
}  // namespace bg::keys
