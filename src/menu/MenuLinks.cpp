#include "menu/MenuLinks.h"

#include <array>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/assets.h"
#include "platform/data_file.h"

namespace bg {

namespace {

constexpr std::array<std::string_view, 4> kSchemes{"https://", "http://", "market://", "itms-apps://"};

// Empty when the address is acceptable, else what is wrong with it.
std::string CheckAddress(const std::string& url) {
  if (url.empty()) return "is empty";
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F) return "contains a space or control character";
  for (auto scheme : kSchemes)
    if (url.size() > scheme.size() && url.compare(0, scheme.size(), scheme) == 0) return {};
  return "must start with https://, http://, market:// or itms-apps:// followed by an address";
}

}  // namespace

bool ParseMenuLinks(const std::string& text, const std::string& file, MenuLinks& out, std::string& error) {
  nlohmann::json j;
  try {
    j = DataFile::Parse(text, file);
  } catch (const DataError& e) {
    error = e.field() == "(syntax)" ? file + ": not valid JSON" : file + ": field '" + e.field() + "' " + e.detail();
    return false;
  }
  if (!j.is_object()) {
    error = file + ": expected an object with storePage, developerPage and privacyPolicy";
    return false;
  }
  MenuLinks links;
  const std::array<std::pair<const char*, std::string*>, 3> fields{{
      {"storePage", &links.storePage},
      {"developerPage", &links.developerPage},
      {"privacyPolicy", &links.privacyPolicy},
  }};
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    for (auto& [name, dst] : fields) known = known || it.key() == name;
    if (!known) {
      error = file + ": unknown field '" + it.key() + "'";
      return false;
    }
  }
  for (auto& [name, dst] : fields) {
    auto it = j.find(name);
    if (it == j.end()) {
      error = file + ": field '" + name + "' is missing";
      return false;
    }
    if (!it->is_string()) {
      error = file + ": field '" + name + "' must be a string";
      return false;
    }
    *dst = it->get<std::string>();
    if (std::string why = CheckAddress(*dst); !why.empty()) {
      error = file + ": field '" + name + "' " + why;
      return false;
    }
  }
  out = std::move(links);
  return true;
}

MenuLinks LoadMenuLinks(const std::string& path, Log& log) {
  std::string text;
  try {
    text = DataFile::Read(path);
  } catch (const DataError& e) {
    log.Error(path + ": " + e.detail() + "; the menu's links stay closed");
    return {};
  }
  MenuLinks links;
  std::string error;
  if (!ParseMenuLinks(text, path, links, error)) {
    log.Error(error + "; the menu's links stay closed");
    return {};
  }
  return links;
}

std::string DefaultMenuLinksPath() { return AssetPath("links.json"); }

}  // namespace bg
