#include "support/harness.h"

namespace bg::test {

Harness::Harness() = default;

void Harness::Frames(int n) {
  for (int i = 0; i < n; ++i) engine.Tick(kFrame);
}

void Harness::Seconds(double s) {
  double until = engine.time().unscaledTime + s - 1e-9;
  while (engine.time().unscaledTime < until) engine.Tick(kFrame);
}

std::vector<std::string> Harness::LogLines() const {
  std::vector<std::string> out;
  for (auto& l : const_cast<Engine&>(engine).log().lines()) out.push_back(l.text);
  return out;
}

}  // namespace bg::test
