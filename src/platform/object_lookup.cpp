/*
 * Picks a lookup by the form of the text: tag prefix, bare name, or slash path.
 */
#include "platform/object_lookup.h"

#include "platform/engine.h"

namespace bg {

GameObject* ResolveObject(const Engine& engine, std::string_view where) {
  constexpr std::string_view kTag = "tag:";
  // Tested before the slash, so "tag:A/B" looks up the tag "A/B", not a path.
  if (where.substr(0, kTag.size()) == kTag) return engine.FindWithTag(where.substr(kTag.size()));
  const size_t slash = where.find('/');
  if (slash == std::string_view::npos) return engine.Find(where);
  if (GameObject* o = engine.FindPath(where)) return o;
  // Only this one head is searched, even if others share its name.
  GameObject* head = engine.Find(where.substr(0, slash));
  return head ? head->FindChild(where.substr(slash + 1)) : nullptr;
}

}  // namespace bg
