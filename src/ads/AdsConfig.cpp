/*
 * Turns JSON text into an AdsConfig and rejects malformed input. LoadAdsConfig reads the file and
 * passes its text to ParseAdsConfig, which runs Parse and converts exceptions into an empty result
 * plus a message. Parse starts from a default AdsConfig, and the Read helpers overwrite a field
 * when its key is present. The helpers report a bad value through DataReader::Fail and count on it
 * not returning, so one bad field discards the whole configuration.
 */
#include "ads/AdsConfig.h"


#include <nlohmann/json.hpp>

#include "platform/data_file.h"

namespace bg {

namespace {

using json = nlohmann::json;

// Keys are read from the object at `where`, given with its trailing dot ("lowMemory.") or empty.
std::string Owner(const std::string& where) { return where.empty() ? where : where.substr(0, where.size() - 1); }

// Far more units than any app configures; a longer list is a broken file.
constexpr size_t kMaxUnits = 100;

// Runs before the units are read, so an overlong list fails at once: 100 units pass, 101 do not.
void CheckCount(const DataReader& r, const json& list, const std::string& field) {
  if (list.size() > kMaxUnits)
    r.Fail(field, "has " + std::to_string(list.size()) + " units; at most " + std::to_string(kMaxUnits));
}

// `out` goes in as the fallback and comes back as the result, so a missing key keeps the default.
void ReadBool(const DataReader& r, const json& obj, const char* key, const std::string& where, bool& out) {
  out = r.Bool(obj, key, out, Owner(where));
}

// Both bounds are inclusive. A missing key leaves `out` as it was.
void ReadInt(const DataReader& r, const json& obj, const char* key, const std::string& where, int& out, int lo, int hi) {
  if (!obj.contains(key)) return;
  const std::string field = where + key;
  const int64_t n = r.Whole(obj.at(key), field);  // whole, so that 18446744073709551615 is not taken for -1
  // The range is checked on the 64-bit value because the cast could wrap: 4294967297 would become
  // 1 and pass if it were cast first.
  if (n < lo || n > hi)
    r.Fail(field, "expected a number from " + std::to_string(lo) + " to " + std::to_string(hi));
  out = static_cast<int>(n);
}

void ReadString(const DataReader& r, const json& obj, const char* key, const std::string& where, std::string& out) {
  out = r.String(obj, key, out, Owner(where));
}

// Entries keep the order of the list, so the position in the file is the slot index. A missing key
// gives an empty list, not an error.
template <class Unit>
std::vector<Unit> ReadUnits(const DataReader& r, const json& root, const std::string& key) {
  std::vector<Unit> out;
  if (!root.contains(key)) return out;
  const json& arr = root.at(key);
  if (!arr.is_array()) r.Fail(key, "expected a list of units");
  CheckCount(r, arr, key);
  for (size_t i = 0; i < arr.size(); ++i) {
    std::string where = key + "[" + std::to_string(i) + "]";
    const json& u = r.Object(arr[i], where);
    r.KnownKeys(u, where, {"ANDROID", "IOS"});
    Unit unit;
    ReadString(r, u, "ANDROID", where + ".", unit.ANDROID);
    ReadString(r, u, "IOS", where + ".", unit.IOS);
    out.push_back(unit);
  }
  return out;
}

// The index in `names` is cast straight to the enum value, so the table must keep the enum's
// order: "BottomLeft" is entry 4 and gives 4, the same as the number 4 in the file.
ads_sdk::AdPosition ReadPosition(const DataReader& r, const json& v, const std::string& field) {
  static const char* names[] = {"Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight", "Center"};
  if (v.is_string()) {
    for (int i = 0; i < 7; ++i)
      if (v.get<std::string>() == names[i]) return static_cast<ads_sdk::AdPosition>(i);
  } else if (v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() <= 6) {
    return static_cast<ads_sdk::AdPosition>(v.get<int>());
  }
  // Unknown names, numbers out of range and other JSON types all end here. No return follows, so
  // Fail must throw.
  r.Fail(field, "expected one of Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center");
}

// Names map to enum values by table index, as in ReadPosition. Unsigned numbers are tested as
// uint64_t, since 18446744073709551615 read as int64_t would be -1 and pass the signed test.
AdmobManager::BannerAdSize ReadSize(const DataReader& r, const json& v, const std::string& field) {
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
  r.Fail(field,
         "expected one of Banner, MediumRectangle, IABBanner, Leaderboard, adaptiveSize, "
         "adaptiveCustomSize_500 or a whole number");
}

AdsConfig Parse(const DataReader& r, const json& root) {
  r.Object(root, "(top level)");
  r.KnownKeys(root, "", {"TestMode", "DebugMode", "lowMemory", "banner", "interstitial", "rewarded",
                       "rewardedInterstitial", "appOpen", "countdown"});
  AdsConfig c;
  ReadBool(r, root, "TestMode", "", c.TestMode);
  ReadBool(r, root, "DebugMode", "", c.DebugMode);
  if (root.contains("lowMemory")) {
    const json& lm = r.Object(root.at("lowMemory"), "lowMemory");
    r.KnownKeys(lm, "lowMemory", {"StopShowingAdsOnLowEndDevices", "minRamSize_GB"});
    ReadBool(r, lm, "StopShowingAdsOnLowEndDevices", "lowMemory.", c.StopShowingAdsOnLowEndDevices);
    ReadInt(r, lm, "minRamSize_GB", "lowMemory.", c.minRamSize_GB, 0, 1024);
  }
  // Read here and not through ReadUnits because banner units have two more keys, position and
  // size.
  if (root.contains("banner")) {
    const json& arr = root.at("banner");
    if (!arr.is_array()) r.Fail("banner", "expected a list of units");
    CheckCount(r, arr, "banner");
    for (size_t i = 0; i < arr.size(); ++i) {
      std::string where = "banner[" + std::to_string(i) + "]";
      const json& u = r.Object(arr[i], where);
      r.KnownKeys(u, where, {"ANDROID", "IOS", "position", "size"});
      AdmobManager::_bannerAd b;
      ReadString(r, u, "ANDROID", where + ".", b.ANDROID);
      ReadString(r, u, "IOS", where + ".", b.IOS);
      // at() throws on a missing key, so the optional ones are tested first; without them the
      // defaults in `b` stay.
      if (u.contains("position")) b._AdPosition = ReadPosition(r, u.at("position"), where + ".position");
      if (u.contains("size")) b.adSize = ReadSize(r, u.at("size"), where + ".size");
      c.banner.push_back(b);
    }
  }
  c.interstitial = ReadUnits<AdmobManager::_InterstitialAd>(r, root, "interstitial");
  c.rewarded = ReadUnits<AdmobManager::_RewardedAd>(r, root, "rewarded");
  c.rewardedInterstitial = ReadUnits<AdmobManager::_RewardedInterstitalAd>(r, root, "rewardedInterstitial");
  if (root.contains("appOpen")) {
    const json& ao = r.Object(root.at("appOpen"), "appOpen");
    r.KnownKeys(ao, "appOpen",
              {"ANDROID", "IOS", "CanShowAppOpen", "CanShowAppopenAtStartup", "SecondsLimitToShowAppOpen"});
    ReadString(r, ao, "ANDROID", "appOpen.", c.appOpen.ANDROID);
    ReadString(r, ao, "IOS", "appOpen.", c.appOpen.IOS);
    ReadBool(r, ao, "CanShowAppOpen", "appOpen.", c.CanShowAppOpen);
    ReadBool(r, ao, "CanShowAppopenAtStartup", "appOpen.", c.CanShowAppopenAtStartup);
    ReadInt(r, ao, "SecondsLimitToShowAppOpen", "appOpen.", c.SecondsLimitToShowAppOpen, 0, 3600);
  }
  if (root.contains("countdown")) {
    const json& cd = r.Object(root.at("countdown"), "countdown");
    r.KnownKeys(cd, "countdown", {"_CountdownTime", "ShowWhenLoaded", "ShowBackground", "PauseTimeScale"});
    // Negative values are accepted. The countdown loops in AdsController run only while the count
    // is above zero, so a count of zero or less there means no wait.
    ReadInt(r, cd, "_CountdownTime", "countdown.", c._CountdownTime, -3600, 3600);
    ReadBool(r, cd, "ShowWhenLoaded", "countdown.", c.ShowWhenLoaded);
    ReadBool(r, cd, "ShowBackground", "countdown.", c.ShowBackground);
    ReadBool(r, cd, "PauseTimeScale", "countdown.", c.PauseTimeScale);
  }
  return c;
}

}  // namespace

// `error` may be null and is written only on failure. A DataError message is passed on as it
// stands; other exceptions get the source in front, as in "data/ads.json: (document): ...".
std::optional<AdsConfig> ParseAdsConfig(const std::string& text, const std::string& source, std::string* error) {
  try {
    return Parse(DataReader(source), DataFile::Parse(text, source));
  } catch (const DataError& e) {
    if (error) *error = e.what();
  } catch (const std::exception& e) {
    if (error) *error = source + ": (document): " + e.what();
  }
  return std::nullopt;
}

// The path doubles as the source name in parse errors. Parsing stays outside the try because
// ParseAdsConfig handles its own exceptions.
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
