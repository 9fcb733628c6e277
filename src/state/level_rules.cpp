#include "state/level_rules.h"

#include <cstddef>

namespace bg {

namespace {
// Main thread only, like every scene build.
std::array<LevelRules, kLevelCount> rules;
const LevelRules kPlain{};
}  // namespace

const LevelRules& RulesOf(int level) { return IsLevel(level) ? rules[static_cast<size_t>(level - 1)] : kPlain; }

void SetRulesOf(int level, const LevelRules& r) {
  if (IsLevel(level)) rules[static_cast<size_t>(level - 1)] = r;
}

void ForgetLevelRules() { rules.fill(LevelRules{}); }

}  // namespace bg
