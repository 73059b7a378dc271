// One host stand-in per fuzzing process: the module beside the target loaded once, the
// palette of 8-bit views built once, every registered effect with its property names, and
// the check that ends every input (nothing leaked, every interface released).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/host.h"
#include "fuzz/lane-isa-hook.h"
#include "host/palette.h"
#include "interface/diagnostic-entry.h"
#include "compositing/lanes/instruction-set.h"

namespace tessera::fuzz {

// Ends the input as a crash (libFuzzer keeps it): prints what failed, and what the call
// in progress was (from the describer, when one is set), and aborts.
[[noreturn]] void Fail(const std::string& what);

// Says what the call in progress is, for Fail; the object must outlive the call.
class Describer {
 public:
  virtual std::string Describe() const = 0;

 protected:
  ~Describer() = default;
};
void SetCallInProgress(const std::string* effect, int op, const Describer* details);
void PrintCallInProgress();

#define FUZZ_CHECK(condition, detail)                                                            \
  do {                                                                                           \
    if (!(condition)) ::tessera::fuzz::Fail(std::string(#condition) + ": " + std::string(detail)); \
  } while (0)

struct EffectFacts {
  host::EffectDescription description;
  std::vector<std::string> properties;  // the names of its parameter table, in row order
};

class Session {
 public:
  static Session& Get();

  host::Host& Host() { return host_; }
  InversePalette* Palette() { return palette_->Get(); }
  const std::vector<EffectFacts>& Effects() const { return effects_; }
  // Every property name of every effect, the animation modes and the custom functions:
  // what random keys, symbols and function names are drawn from.
  const std::vector<std::string>& Names() const { return names_; }
  const std::vector<std::string>& FunctionNames() const { return functions_; }
  // Whether the effect (registry symbol) answers the custom function; names ignore case.
  bool Answers(const std::string& effect, const std::string& function) const;

  // Holds the module's lanes to `ceiling` for the calls that follow (no change when the
  // module was built without the fuzzing entry point).
  void LowerLaneIsa(LaneIsa ceiling);
  // The kernel tier the module reports for its last render (its diagnostic export, which
  // the tool's trace reads), or none when the module has no such export.
  const char* KernelTier() const { return kernelTier_ != nullptr ? kernelTier_() : nullptr; }
  bool ReportsKernelTier() const { return kernelTier_ != nullptr; }

  // After every instance of an input is gone: the allocator holds only the palette, every
  // host value and interface came back, and the module may unload.
  void CheckClean();

 private:
  Session();

  host::Host host_;
  std::unique_ptr<host::HostPalette> palette_;
  std::vector<EffectFacts> effects_;
  std::vector<std::string> names_;
  std::vector<std::string> functions_;
  std::int64_t baselineBlocks_ = 0;
  LowerLaneIsaFn lowerLaneIsa_ = nullptr;
  TesseraKernelTierFn kernelTier_ = nullptr;
};

}  // namespace tessera::fuzz
