/*
 * Reads the menu's three link addresses from JSON and accepts them only as a complete set.
 * LoadMenuLinks reads the file and hands the text to ParseMenuLinks, which checks the structure,
 * then each address through CheckAddress. The first problem ends parsing with one message, which
 * LoadMenuLinks logs before returning empty links.
 */
#include "menu/MenuLinks.h"

#include <array>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/assets.h"
#include "platform/data_file.h"

namespace bg {

namespace {

constexpr std::array<std::string_view, 4> kSchemes{"https://", "http://", "market://", "itms-apps://"};

// Empty when the address is acceptable, else what is wrong with it.
std::string CheckAddress(const std::string& url) {
  if (url.empty()) return "is empty";
  // Bytes are taken as unsigned so that UTF-8 bytes from 0x80 up are not seen as negative and
  // rejected as control characters.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F) return "contains a space or control character";
  for (auto scheme : kSchemes)
    if (url.size() > scheme.size() && url.compare(0, scheme.size(), scheme) == 0) return {};
  return "must start with https://, http://, market:// or itms-apps:// followed by an address";
}

}  // namespace

bool ParseMenuLinks(const std::string& text, const std::string& file, MenuLinks& out, std::string& error) {
  MenuLinks links;
  const DataReader r(file);
  try {
    const nlohmann::json j = DataFile::Parse(text, file);
    r.Object(j, "", "expected an object with storePage, developerPage and privacyPolicy");
    // Caught separately because an unknown key gets wording of its own, unlike the field messages
    // built below.
    try {
      r.KnownKeys(j, "", {"storePage", "developerPage", "privacyPolicy"});
    } catch (const DataError& e) {
      error = file + ": unknown field '" + e.field() + "'";
      return false;
    }
    for (auto [name, dst] : {std::pair{"storePage", &links.storePage},
                             {"developerPage", &links.developerPage},
                             {"privacyPolicy", &links.privacyPolicy}}) {
      *dst = r.String(r.Required(j, name, "", "is missing"), name, "must be a string");
      if (std::string why = CheckAddress(*dst); !why.empty()) r.Fail(name, why);
    }
  } catch (const DataError& e) {
    // The links' own wording: "links.json: field 'storePage' is empty".
    if (e.field() == "(syntax)") error = file + ": not valid JSON";
    else if (e.field().empty()) error = file + ": " + e.detail();
    else error = file + ": field '" + e.field() + "' " + e.detail();
    return false;
  }
  // The caller's links are assigned only after all three pass, so a failed parse leaves `out`
  // untouched.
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
