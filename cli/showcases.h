// The demo's showcase of each effect: the render options that show what it does, as an
// author would type them after `tessera render EFFECT`. Effects without a showcase of
// their own (one the module registers later, say) get kFallbackShowcase.
#pragma once

#include <string>
#include <vector>

namespace tessera::cli {

struct Showcase {
  const char* symbol;   // compared without regard to case
  const char* caption;  // what the animation shows
  std::vector<std::string> args;
};

// The options every showcase shares: the stage it is drawn on.
std::vector<std::string> ShowcaseStageArgs();

const Showcase& ShowcaseFor(const std::string& symbol);

// Every showcase with a symbol of its own, for tests.
const std::vector<Showcase>& Showcases();

}  // namespace tessera::cli
