#pragma once
// The three addresses the menu opens ("rateus", "more", "policy"), read from data/links.json.
#include <string>

#include "platform/log.h"

namespace bg {

struct MenuLinks {
  std::string storePage;      // the game's page in the app store
  std::string developerPage;  // the developer's page (the maker's other games)
  std::string privacyPolicy;  // the privacy-policy web page
};

// Parses the JSON text; on a problem returns false and sets `error` to a message naming the file and
// the field. Addresses must be http(s), market:// or itms-apps:// without spaces or control characters.
bool ParseMenuLinks(const std::string& text, const std::string& file, MenuLinks& out, std::string& error);

// Reads the file; an unreadable or invalid file logs the error and yields empty addresses, which the
// menu does not open.
MenuLinks LoadMenuLinks(const std::string& path, Log& log);

// data/links.json of the game.
std::string DefaultMenuLinksPath();

}  // namespace bg
