#include "scenes/level_data.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/assets.h"
#include "platform/data_file.h"

namespace bg {

namespace {

using nlohmann::json;

[[noreturn]] void Fail(const std::string& file, const std::string& where, const std::string& what) {
  throw std::runtime_error(file + ": " + where + ": " + what);
}

bool Finite(const json& j) { return j.is_number() && std::isfinite(j.get<double>()); }

Vec2 ReadVec2(const json& obj, const char* key, const std::string& file, const std::string& object) {
  auto it = obj.find(key);
  if (it == obj.end()) Fail(file, object + "." + key, "missing; expected [x, z]");
  if (!it->is_array() || it->size() != 2 || !Finite((*it)[0]) || !Finite((*it)[1]))
    Fail(file, object + "." + key, "expected [x, z] with two numbers, not " + it->dump());
  for (size_t i = 0; i < 2; ++i) DataFile::Magnitude((*it)[i], file, object + "." + key + "[" + std::to_string(i) + "]");
  return Vec2((*it)[0].get<float>(), (*it)[1].get<float>());
}

float ReadAngle(const json& obj, const char* key, const std::string& file, const std::string& object) {
  auto it = obj.find(key);
  if (it == obj.end()) return 0;
  if (!Finite(*it)) Fail(file, object + "." + key, "expected a number of degrees, not " + it->dump());
  DataFile::Magnitude(*it, file, object + "." + key);
  return it->get<float>();
}

const json& RequireObject(const json& doc, const char* key, const std::string& file) {
  auto it = doc.find(key);
  if (it == doc.end()) Fail(file, key, "missing");
  if (!it->is_object()) Fail(file, key, "expected an object, not " + it->dump());
  return *it;
}

GroundPose ReadPose(const json& doc, const char* key, const std::string& file) {
  const json& o = RequireObject(doc, key, file);
  GroundPose p;
  p.pos = ReadVec2(o, "pos", file, key);
  p.rot = ReadAngle(o, "rot", file, key);
  return p;
}

}  // namespace

std::string LevelsDir() { return AssetPath("levels"); }

std::string LevelFileName(const std::string& dir, int levelNo) {
  char name[32];
  std::snprintf(name, sizeof name, "level%02d.json", levelNo);
  return dir + "/" + name;
}

LevelData ParseLevelData(const json& doc, const std::string& file, int levelNo) {
  if (!doc.is_object()) Fail(file, "(document)", "expected an object");
  LevelData d;
  auto lv = doc.find("level");
  if (lv == doc.end()) Fail(file, "level", "missing");
  if (!lv->is_number_integer()) Fail(file, "level", "expected a whole number, not " + lv->dump());
  // Compared as read: 4294967297 must not wrap round to level 1.
  if (lv->is_number_unsigned() ? lv->get<uint64_t>() != static_cast<uint64_t>(levelNo) : lv->get<int64_t>() != levelNo)
    Fail(file, "level", "is " + lv->dump() + " but the file is level " + std::to_string(levelNo));
  d.level = levelNo;
  d.spawnPoint = ReadPose(doc, "spawnPoint", file);
  d.startMarker = ReadPose(doc, "startMarker", file);
  d.finishLine = ReadPose(doc, "finishLine", file);
  const json& fin = doc["finishLine"];
  if (fin.contains("size")) {
    d.finishSize = ReadVec2(fin, "size", file, "finishLine");
    if (!(d.finishSize.x > 0 && d.finishSize.y > 0)) Fail(file, "finishLine.size", "both sides must be positive");
  }
  auto m = doc.find("mission");
  if (m == doc.end()) Fail(file, "mission", "missing");
  if (!m->is_string()) Fail(file, "mission", "expected a text, not " + m->dump());
  d.mission = m->get<std::string>();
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
  if (it != cache.end() && it->second.bytes == bytes) return it->second.doc;
  auto doc = std::make_shared<const json>(DataFile::Parse(bytes, file));
  cache[file] = Entry{std::move(bytes), doc};
  return doc;
}

LevelData LoadLevelData(const std::string& dir, int levelNo) {
  std::string file = LevelFileName(dir, levelNo);
  return ParseLevelData(ReadLevelDocument(file), file, levelNo);
}

}  // namespace bg
