#include "ads/AdsConfig.h"

#include <set>

#include <nlohmann/json.hpp>

#include "platform/data_file.h"

namespace bg {

namespace {

using json = nlohmann::json;

struct ConfigError {
  std::string field;
  std::string what;
};

void CheckKeys(const json& obj, const std::string& where, const std::set<std::string>& allowed) {
  for (auto it = obj.begin(); it != obj.end(); ++it)
    if (!allowed.count(it.key())) throw ConfigError{where.empty() ? it.key() : where + "." + it.key(), "unknown key"};
}

// Far more units than any app configures; a longer list is a broken file.
constexpr size_t kMaxUnits = 100;

void CheckCount(const json& list, const std::string& field) {
  if (list.size() > kMaxUnits)
    throw ConfigError{field, "has " + std::to_string(list.size()) + " units; at most " + std::to_string(kMaxUnits)};
}

const json& Object(const json& j, const std::string& field) {
  if (!j.is_object()) throw ConfigError{field, "expected an object"};
  return j;
}

void ReadBool(const json& obj, const std::string& key, const std::string& where, bool& out) {
  if (!obj.contains(key)) return;
  const json& v = obj.at(key);
  if (!v.is_boolean()) throw ConfigError{where + key, "expected true or false"};
  out = v.get<bool>();
}

void ReadInt(const json& obj, const std::string& key, const std::string& where, int& out, int lo, int hi) {
  if (!obj.contains(key)) return;
  const json& v = obj.at(key);
  if (!v.is_number_integer()) throw ConfigError{where + key, "expected a whole number"};
  // Read whole, so that 18446744073709551615 is not taken for -1.
  if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(hi))
    throw ConfigError{where + key, "expected a number from " + std::to_string(lo) + " to " + std::to_string(hi)};
  auto n = v.get<int64_t>();
  if (n < lo || n > hi)
    throw ConfigError{where + key, "expected a number from " + std::to_string(lo) + " to " + std::to_string(hi)};
  out = static_cast<int>(n);
}

void ReadString(const json& obj, const std::string& key, const std::string& where, std::string& out) {
  if (!obj.contains(key)) return;
  const json& v = obj.at(key);
  if (!v.is_string()) throw ConfigError{where + key, "expected a string"};
  out = v.get<std::string>();
}

template <class Unit>
std::vector<Unit> ReadUnits(const json& root, const std::string& key) {
  std::vector<Unit> out;
  if (!root.contains(key)) return out;
  const json& arr = root.at(key);
  if (!arr.is_array()) throw ConfigError{key, "expected a list of units"};
  CheckCount(arr, key);
  for (size_t i = 0; i < arr.size(); ++i) {
    std::string where = key + "[" + std::to_string(i) + "]";
    const json& u = Object(arr[i], where);
    CheckKeys(u, where, {"ANDROID", "IOS"});
    Unit unit;
    ReadString(u, "ANDROID", where + ".", unit.ANDROID);
    ReadString(u, "IOS", where + ".", unit.IOS);
    out.push_back(unit);
  }
  return out;
}

ads_sdk::AdPosition ReadPosition(const json& v, const std::string& field) {
  static const char* names[] = {"Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight", "Center"};
  if (v.is_string()) {
    for (int i = 0; i < 7; ++i)
      if (v.get<std::string>() == names[i]) return static_cast<ads_sdk::AdPosition>(i);
  } else if (v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() <= 6) {
    return static_cast<ads_sdk::AdPosition>(v.get<int>());
  }
  throw ConfigError{field, "expected one of Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center"};
}

AdmobManager::BannerAdSize ReadSize(const json& v, const std::string& field) {
  static const char* names[] = {"Banner", "MediumRectangle", "IABBanner", "Leaderboard", "adaptiveSize",
                                "adaptiveCustomSize_500"};
  if (v.is_string()) {
    for (int i = 0; i < 6; ++i)
      if (v.get<std::string>() == names[i]) return static_cast<AdmobManager::BannerAdSize>(i);
  } else if (v.is_number_integer() && (v.is_number_unsigned() ? v.get<uint64_t>() <= INT32_MAX
                                                             : v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX)) {
    // Values outside the table are allowed: the banner then keeps its last size.
    return static_cast<AdmobManager::BannerAdSize>(v.get<int>());
  }
  throw ConfigError{field,
                    "expected one of Banner, MediumRectangle, IABBanner, Leaderboard, adaptiveSize, "
                    "adaptiveCustomSize_500 or a whole number"};
}

AdsConfig Parse(const json& root) {
  Object(root, "(top level)");
  CheckKeys(root, "", {"TestMode", "DebugMode", "lowMemory", "banner", "interstitial", "rewarded",
                       "rewardedInterstitial", "appOpen", "countdown"});
  AdsConfig c;
  ReadBool(root, "TestMode", "", c.TestMode);
  ReadBool(root, "DebugMode", "", c.DebugMode);
  if (root.contains("lowMemory")) {
    const json& lm = Object(root.at("lowMemory"), "lowMemory");
    CheckKeys(lm, "lowMemory", {"StopShowingAdsOnLowEndDevices", "minRamSize_GB"});
    ReadBool(lm, "StopShowingAdsOnLowEndDevices", "lowMemory.", c.StopShowingAdsOnLowEndDevices);
    ReadInt(lm, "minRamSize_GB", "lowMemory.", c.minRamSize_GB, 0, 1024);
  }
  if (root.contains("banner")) {
    const json& arr = root.at("banner");
    if (!arr.is_array()) throw ConfigError{"banner", "expected a list of units"};
    CheckCount(arr, "banner");
    for (size_t i = 0; i < arr.size(); ++i) {
      std::string where = "banner[" + std::to_string(i) + "]";
      const json& u = Object(arr[i], where);
      CheckKeys(u, where, {"ANDROID", "IOS", "position", "size"});
      AdmobManager::_bannerAd b;
      ReadString(u, "ANDROID", where + ".", b.ANDROID);
      ReadString(u, "IOS", where + ".", b.IOS);
      if (u.contains("position")) b._AdPosition = ReadPosition(u.at("position"), where + ".position");
      if (u.contains("size")) b.adSize = ReadSize(u.at("size"), where + ".size");
      c.banner.push_back(b);
    }
  }
  c.interstitial = ReadUnits<AdmobManager::_InterstitialAd>(root, "interstitial");
  c.rewarded = ReadUnits<AdmobManager::_RewardedAd>(root, "rewarded");
  c.rewardedInterstitial = ReadUnits<AdmobManager::_RewardedInterstitalAd>(root, "rewardedInterstitial");
  if (root.contains("appOpen")) {
    const json& ao = Object(root.at("appOpen"), "appOpen");
    CheckKeys(ao, "appOpen",
              {"ANDROID", "IOS", "CanShowAppOpen", "CanShowAppopenAtStartup", "SecondsLimitToShowAppOpen"});
    ReadString(ao, "ANDROID", "appOpen.", c.appOpen.ANDROID);
    ReadString(ao, "IOS", "appOpen.", c.appOpen.IOS);
    ReadBool(ao, "CanShowAppOpen", "appOpen.", c.CanShowAppOpen);
    ReadBool(ao, "CanShowAppopenAtStartup", "appOpen.", c.CanShowAppopenAtStartup);
    ReadInt(ao, "SecondsLimitToShowAppOpen", "appOpen.", c.SecondsLimitToShowAppOpen, 0, 3600);
  }
  if (root.contains("countdown")) {
    const json& cd = Object(root.at("countdown"), "countdown");
    CheckKeys(cd, "countdown", {"_CountdownTime", "ShowWhenLoaded", "ShowBackground", "PauseTimeScale"});
    ReadInt(cd, "_CountdownTime", "countdown.", c._CountdownTime, -3600, 3600);
    ReadBool(cd, "ShowWhenLoaded", "countdown.", c.ShowWhenLoaded);
    ReadBool(cd, "ShowBackground", "countdown.", c.ShowBackground);
    ReadBool(cd, "PauseTimeScale", "countdown.", c.PauseTimeScale);
  }
  return c;
}

}  // namespace

std::optional<AdsConfig> ParseAdsConfig(const std::string& text, const std::string& source, std::string* error) {
  try {
    return Parse(DataFile::Parse(text, source));
  } catch (const DataError& e) {
    if (error) *error = e.what();
  } catch (const ConfigError& e) {
    if (error) *error = source + ": " + e.field + ": " + e.what;
  } catch (const std::exception& e) {
    if (error) *error = source + ": (document): " + e.what();
  }
  return std::nullopt;
}

std::optional<AdsConfig> LoadAdsConfig(const std::string& path, std::string* error) {
  std::string text;
  try {
    text = DataFile::Read(path);
  } catch (const DataError& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
  return ParseAdsConfig(text, path, error);
}

}  // namespace bg
