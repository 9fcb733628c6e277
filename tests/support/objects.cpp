/*
 * Looks up, reads and presses an engine's objects for tests. Shown and TextOf go through Need,
 * which turns a failed Find into a test failure, while TryPress uses Find directly and hands the
 * reason back as text for Press to report.
 */
#include "support/objects.h"

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/object_lookup.h"
#include "platform/ui.h"
#include "platform/ui_layout.h"

namespace bg::test {

GameObject* Find(const Engine& engine, const std::string& where) { return ResolveObject(engine, where); }

GameObject* Need(const Engine& engine, const std::string& where) {
  GameObject* o = Find(engine, where);
  if (!o) ADD_FAILURE() << "no object '" << where << "'";
  return o;
}

bool Shown(const Engine& engine, const std::string& where) {
  GameObject* o = Need(engine, where);
  // A missing object reads as not shown, but Need has already failed the test, so a misspelt name
  // cannot satisfy an EXPECT_FALSE.
  return o && o->activeInHierarchy();
}

std::string TryPress(Engine& engine, const std::string& where) {
  GameObject* o = Find(engine, where);
  if (!o) return "no object '" + where + "'";
  Button* b = o->GetComponent<Button>();
  if (!b) return "'" + where + "' has no button";
  return TapButton(engine, *b, where);
}

bool Press(Engine& engine, const std::string& where) {
  const std::string why = TryPress(engine, where);
  if (!why.empty()) ADD_FAILURE() << "cannot press '" << where << "': " << why;
  return why.empty();
}

std::string TextOf(const Engine& engine, const std::string& where) {
  GameObject* o = Need(engine, where);
  if (!o) return {};
  // Text is tried first, so an object with both components gives the Text's string.
  if (Text* t = o->GetComponent<Text>()) return t->text;
  if (InputField* f = o->GetComponent<InputField>()) return f->text;
  ADD_FAILURE() << "'" << where << "' has no text";
  return {};
}

}  // namespace bg::test
