/*
 * Turns one level's JSON document into the LevelData a session starts from. LoadLevelData makes
 * the path, reads the document and passes it to ParseLevelData, which checks each key as it copies
 * it. The small readers at the top take the enclosing object's key, so a failure deep inside still
 * names its whole field. The cached reader hands out shared, read-only documents, and its map is
 * the only state that lasts between calls.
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

// A missing key gives 0, which faces +z. A key that is present goes to Number whatever it holds,
// null included.
float ReadAngle(const DataReader& r, const json& obj, const char* key, const std::string& object) {
  auto it = obj.find(key);
  if (it == obj.end()) return 0;
  return r.Number(*it, DataReader::Field(object, key), "expected a number of degrees" + Not(*it));
}

const json& RequireObject(const DataReader& r, const json& doc, const char* key) {
  const json& v = r.Required(doc, key, "");
  return r.Object(v, key, "expected an object" + Not(v));
}

GroundPose ReadPose(const DataReader& r, const json& doc, const char* key) {
  const json& o = RequireObject(r, doc, key);
  GroundPose p;
  p.pos = ReadVec2(r, o, "pos", key);
  p.rot = ReadAngle(r, o, "rot", key);
  return p;
}

}  // namespace

std::string LevelsDir() { return AssetPath("levels"); }

std::string LevelFileName(const std::string& dir, int levelNo) {
  char name[32];
  // Pads to two digits: 3 gives level03.json and 10 gives level10.json. The 32 bytes hold any int.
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
  // On a const json, [] needs the key to exist; ReadPose has just required it.
  const json& fin = doc["finishLine"];
  if (fin.contains("size")) {
    d.finishSize = ReadVec2(r, fin, "size", "finishLine");
    if (!(d.finishSize.x > 0 && d.finishSize.y > 0)) r.Fail("finishLine.size", "both sides must be positive");
  }
  const json& m = r.Required(doc, "mission", "");
  d.mission = r.String(m, "mission", "expected a text" + Not(m));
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
  std::string bytes = DataFile::Read(file);
  auto it = cache.find(file);
  // A hit still reads the file and saves only the parse.
  if (it != cache.end() && it->second.bytes == bytes) return it->second.doc;
  auto doc = std::make_shared<const json>(DataFile::Parse(bytes, file));
  // Stored only after the parse succeeded, so a throw leaves the previous entry as it was.
  // Replacing an entry does not disturb holders of the older document, whose shared_ptr keeps it
  // alive.
  cache[file] = Entry{std::move(bytes), doc};
  return doc;
}

LevelData LoadLevelData(const std::string& dir, int levelNo) {
  std::string file = LevelFileName(dir, levelNo);
  return ParseLevelData(ReadLevelDocument(file), file, levelNo);
}

}  // namespace bg
