#pragma once
// A headless game on a memory store and its console, as a player's lines drive it: Run feeds the
// lines and answers what the console printed for them.
#include <sstream>
#include <string>
#include <utility>

#include "app/app.h"
#include "app/console.h"

namespace bg::test {

inline AppOptions HeadlessOptions() {
  AppOptions o;
  o.headless = true;
  o.memoryStore = true;
  return o;
}

class ConsoleApp {
 public:
  explicit ConsoleApp(AppOptions options = HeadlessOptions()) : app(std::move(options)) {}

  std::string Run(const std::string& script, bool strict = false, int* status = nullptr) {
    out.str("");
    std::istringstream in(script);
    const int st = console.Run(in, strict);
    if (status) *status = st;
    return out.str();
  }

  App app;
  std::ostringstream out;
  Console console{app, out};
};

// A test fixture on a console app: `Base` is ::testing::Test or a TestWithParam, whose own private
// Run the console's one hides.
template <class Base>
class ConsoleTest : public Base, public ConsoleApp {
 protected:
  using ConsoleApp::Run;
};

}  // namespace bg::test
