/*
 * Turns one level's JSON document into checked LevelData and LevelRules. LoadLevelData builds the
 * path, parses the file and hands the document to ParseLevelData, which reads the poses, the
 * finish size and the mission text and then calls ParseLevelRules for the rules. A bad value ends
 * in an exception that names the field, so a caller gets a whole level or none.
 * ReadLevelDocumentCached is a second way to a parsed document, for repeated loads; it shares its
 * results through a static map.
 */
#include "scenes/level_data.h"

#include <cstdio>
#include <map>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/assets.h"
#include "platform/data_file.h"

namespace bg {

namespace {

using nlohmann::json;

// This reader words its failures with the value it was given ("not [1,2,3]").
std::string Not(const json& v) { return ", not " + v.dump(); }

Vec2 ReadVec2(const DataReader& r, const json& obj, const char* key, const std::string& object) {
  const std::string field = DataReader::Field(object, key);
  const json& v = r.Required(obj, key, object, "missing; expected [x, z]");
  return r.Point(v, field, "expected [x, z] with two numbers" + Not(v));
}

float ReadAngle(const DataReader& r, const json& obj, const char* key, const std::string& object) {
  auto it = obj.find(key);
  if (it == obj.end()) return 0;
  return r.Number(*it, DataReader::Field(object, key), "expected a number of degrees" + Not(*it));
}

const json& RequireObject(const DataReader& r, const json& doc, const char* key) {
  const json& v = r.Required(doc, key, "");
  return r.Object(v, key, "expected an object" + Not(v));
}

// The object and its "pos" are required, "rot" may be absent. ParseLevelData relies on this when
// it indexes "finishLine" again after the call.
GroundPose ReadPose(const DataReader& r, const json& doc, const char* key) {
  const json& o = RequireObject(r, doc, key);
  GroundPose p;
  p.pos = ReadVec2(r, o, "pos", key);
  p.rot = ReadAngle(r, o, "rot", key);
  return p;
}

// A count of passengers, or "all" for the whole group.
int ReadCount(const DataReader& r, const json& rules, const char* key, int def, int least) {
  // An absent key returns def as it stands, without the range check below, so def may be the
  // kWholeGroup marker.
  auto it = rules.find(key);
  if (it == rules.end()) return def;
  const std::string field = DataReader::Field("rules", key);
  if (it->is_string()) {
    if (it->get<std::string>() == "all") return kWholeGroup;
    r.Fail(field, "expected a count of passengers or \"all\"" + Not(*it));
  }
  // Held in 64 bits until the range is checked, so a huge number is refused and not cut down to a
  // small int. `least` differs by field: 0 is a valid firstBoarding, but alighting starts at 1.
  const int64_t n = r.Whole(*it, field, "expected a count of passengers or \"all\"" + Not(*it));
  if (n < least || n > 1000) r.Fail(field, "expected " + std::to_string(least) + " to 1000 passengers or \"all\"" + Not(*it));
  return static_cast<int>(n);
}

float ReadSeconds(const DataReader& r, const json& rules, const char* key) {
  // An absent key gives 0, which passes the check. The failure text can therefore index
  // rules[key]: on a const json that is undefined for a missing key, but a failing value proves
  // the key is there. The check is a negated "in range", which NaN fails as well.
  const float s = r.Number(rules, key, 0, "rules");
  if (!(s >= 0 && s <= 600)) r.Fail(DataReader::Field("rules", key), "expected 0 to 600 seconds" + Not(rules[key]));
  return s;
}

}  // namespace

LevelRules ParseLevelRules(const json& doc, const std::string& file) {
  DataReader r(file);
  const json& o = RequireObject(r, doc, "rules");
  // The list names each key read below; a new rule needs its name here as well as its own read.
  r.KnownKeys(o, "rules",
              {"timeLimit", "ending", "closingSeconds", "messageAfter", "doorButton", "hidesClosingScene",
               "endsAtSecondPick", "firstBoarding", "restBoardLater", "alighting", "fuelGauge", "luggageStop",
               "night", "rain", "introCutScene"});
  LevelRules rules;
  // Kept as int64_t until the range check has passed; the cast to int below then cannot lose
  // anything.
  const int64_t t = r.Whole(o, "timeLimit", 0, "rules");
  // TimerTest.timer is at most a day.
  if (t < 0 || t > 86400) r.Fail("rules.timeLimit", "expected 0 to 86400 seconds" + Not(o["timeLimit"]));
  rules.timeLimit = static_cast<int>(t);
  // Pairs each ending's name with its value. The names are repeated in the OneOf call, and both
  // lists must agree: a name accepted there but absent here would leave the default ending in
  // place without an error.
  static const std::pair<const char*, LevelEnding> endings[] = {{"atStop", LevelEnding::AtStop},
                                                                {"fillingStation", LevelEnding::FillingStation},
                                                                {"depot", LevelEnding::Depot},
                                                                {"doorStop", LevelEnding::DoorStop},
                                                                {"finishCamera", LevelEnding::FinishCamera}};
  if (o.contains("ending")) {
    const std::string e = r.OneOf(o["ending"], "rules.ending", {"atStop", "fillingStation", "depot", "doorStop", "finishCamera"});
    for (const auto& [name, ending] : endings)
      if (e == name) rules.ending = ending;
  }
  rules.closingSeconds = ReadSeconds(r, o, "closingSeconds");
  rules.messageAfter = ReadSeconds(r, o, "messageAfter");
  // These three endings have a closing shot. As both times default to 0 and 0 > 0 is false, such a
  // level must state closingSeconds; 8 with messageAfter 3 passes, 3 with 3 does not.
  const bool shot = rules.ending == LevelEnding::FillingStation || rules.ending == LevelEnding::Depot ||
                    rules.ending == LevelEnding::FinishCamera;
  if (shot && !(rules.closingSeconds > rules.messageAfter))
    r.Fail("rules.closingSeconds", "the closing shot must last longer than its message waits (messageAfter)");
  if (o.contains("doorButton")) {
    const std::string b = r.OneOf(o["doorButton"], "rules.doorButton", {"OpenDoorButton", "OpenDoorButton5", "OpenDoorButton8"});
    // OneOf has let just three names through, so the last arm can stand for "OpenDoorButton8"
    // without a test. A fourth button needs an arm of its own.
    rules.doorButton = b == "OpenDoorButton" ? DoorButton::OpenDoorButton
                     : b == "OpenDoorButton5" ? DoorButton::OpenDoorButton5 : DoorButton::OpenDoorButton8;
  }
  // A door stop without its button never ends; a button elsewhere would never show.
  if ((rules.ending == LevelEnding::DoorStop) != (rules.doorButton != DoorButton::None))
    r.Fail("rules.doorButton", rules.ending == LevelEnding::DoorStop ? "missing; a \"doorStop\" ending needs its button"
                                                                     : "only a \"doorStop\" ending has a door button");
  rules.hidesClosingScene = r.Bool(o, "hidesClosingScene", false, "rules");
  rules.endsAtSecondPick = r.Bool(o, "endsAtSecondPick", false, "rules");
  // The defaults differ: without the keys nobody is counted for the first boarding, while the
  // whole group alights.
  rules.firstBoarding = ReadCount(r, o, "firstBoarding", 0, 0);
  rules.restBoardLater = r.Bool(o, "restBoardLater", false, "rules");
  rules.alighting = ReadCount(r, o, "alighting", kWholeGroup, 1);
  rules.fuelGauge = r.Bool(o, "fuelGauge", false, "rules");
  rules.luggageStop = r.Bool(o, "luggageStop", false, "rules");
  rules.night = r.Bool(o, "night", false, "rules");
  rules.rain = r.Bool(o, "rain", false, "rules");
  rules.introCutScene = r.Bool(o, "introCutScene", false, "rules");
  return rules;
}

std::string LevelsDir() { return AssetPath("levels"); }

std::string LevelFileName(const std::string& dir, int levelNo) {
  // Two digits at least: 3 gives level03.json, 12 gives level12.json. Even the longest int, 11
  // characters, fits the buffer.
  char name[32];
  std::snprintf(name, sizeof name, "level%02d.json", levelNo);
  return dir + "/" + name;
}

LevelData ParseLevelData(const json& doc, const std::string& file, int levelNo) {
  DataReader r(file);
  r.Object(doc, "(document)");
  LevelData d;
  const json& lv = r.Required(doc, "level", "");
  // Compared whole: 4294967297 must not wrap round to level 1.
  if (r.Whole(lv, "level", "expected a whole number" + Not(lv)) != levelNo)
    r.Fail("level", "is " + lv.dump() + " but the file is level " + std::to_string(levelNo));
  d.level = levelNo;
  d.spawnPoint = ReadPose(r, doc, "spawnPoint");
  d.startMarker = ReadPose(r, doc, "startMarker");
  d.finishLine = ReadPose(r, doc, "finishLine");
  // Safe to index without a test, because ReadPose has just required the key and checked that it
  // is an object.
  const json& fin = doc["finishLine"];
  // Without "size" the footprint from LevelData's initialiser, 12 by 4, stays.
  if (fin.contains("size")) {
    d.finishSize = ReadVec2(r, fin, "size", "finishLine");
    if (!(d.finishSize.x > 0 && d.finishSize.y > 0)) r.Fail("finishLine.size", "both sides must be positive");
  }
  const json& m = r.Required(doc, "mission", "");
  d.mission = r.String(m, "mission", "expected a text" + Not(m));
  d.rules = ParseLevelRules(doc, file);
  return d;
}

json ReadLevelDocument(const std::string& file) { return DataFile::Load(file); }

std::shared_ptr<const json> ReadLevelDocumentCached(const std::string& file) {
  struct Entry {
    std::string bytes;
    std::shared_ptr<const json> doc;
  };
  // Main thread only, like every scene build. Keyed by the bytes, so an edited file is parsed anew.
  static std::map<std::string, Entry> cache;
  // The file is read on each call; a hit saves the parsing, not the disk access.
  std::string bytes = DataFile::Read(file);
  auto it = cache.find(file);
  if (it != cache.end() && it->second.bytes == bytes) return it->second.doc;
  // Parsed before the map is touched, so a syntax error throws with the earlier entry still in
  // place.
  auto doc = std::make_shared<const json>(DataFile::Parse(bytes, file));
  // One entry per path. Replacing it does not disturb callers who still hold the earlier document,
  // since each shares ownership of it.
  cache[file] = Entry{std::move(bytes), doc};
  return doc;
}

LevelData LoadLevelData(const std::string& dir, int levelNo) {
  std::string file = LevelFileName(dir, levelNo);
  return ParseLevelData(ReadLevelDocument(file), file, levelNo);
}

}  // namespace bg
