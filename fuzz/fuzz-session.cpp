#include "fuzz/fuzz-session.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <dlfcn.h>

#include "host/lingo-value.h"
#include "host/module-loader.h"

namespace tessera::fuzz {
namespace {

// The custom functions each effect answers; every other name is refused.
struct EffectFunctions {
  const char* effect;
  std::vector<std::string> names;
};
const EffectFunctions kFunctions[] = {
    {"rotate",
     {"InterpolateNow", "SetInterpolation", "RelToPoint", "UseRadians", "Flip", "GetAngle", "GetVector",
      "GetRotatedRect", "IsPointInRotatedRect"}},
    {"swirl", {"InterpolateNow", "SetInterpolation", "UseRadians", "GetAngle"}},
    {"magnify", {"SetMagPoint", "InterpolateNow", "SetInterpolation"}},
};
const char* const kModeNames[] = {"static", "range", "infinite", "pendulum", "follow", "relativeToPoint"};

struct CallInProgress {
  const std::string* effect = nullptr;
  int op = -1;
  const Describer* details = nullptr;
};
// Separate from Session, so Fail works while the session is still being constructed.
CallInProgress& Current() {
  static CallInProgress current;
  return current;
}
}  // namespace

// Keeps the pointers and copies nothing, so the effect string must outlive the call as well; null
// pointers clear the record.
void SetCallInProgress(const std::string* effect, int op, const Describer* details) {
  Current() = CallInProgress{effect, op, details};
}

void PrintCallInProgress() {
  const CallInProgress& c = Current();
  if (c.effect != nullptr) std::fprintf(stderr, "  effect %s, operation %d\n", c.effect->c_str(), c.op);
  if (c.details != nullptr) std::fprintf(stderr, "  %s\n", c.details->Describe().c_str());
}

void Fail(const std::string& what) {
  std::fprintf(stderr, "tessera fuzz check failed: %s\n", what.c_str());
  PrintCallInProgress();
  std::abort();
}

Session& Session::Get() {
  static Session* session = new Session();  // never destroyed: libFuzzer exits without unwinding
  return *session;
}

Session::Session() {
  if (!host_.Loaded()) Fail("cannot load the module: " + host_.LoadError());
  palette_ = std::make_unique<host::HostPalette>(host_.Services());
  for (const EffectFunctions& f : kFunctions)
    for (const std::string& name : f.names)
      if (std::find(functions_.begin(), functions_.end(), name) == functions_.end()) functions_.push_back(name);
  for (const char* m : kModeNames) names_.push_back(m);
  for (const host::EffectDescription& d : host_.Effects()) {
    EffectFacts facts{d, {}};
    auto instance = host_.Create(d.classId);
    if (instance == nullptr) Fail("cannot create " + d.symbol);
    ParamEntry* table = nullptr;
    std::int32_t count = 0;
    instance->Ops().GetParamTable(instance->Interface(), &table, &count, host_.Services());
    for (std::int32_t i = 0; i < count; ++i) {
      const std::string name = host_.Values().NameOf(table[i].symbol);
      facts.properties.push_back(name);
      if (!name.empty()) names_.push_back(name);
    }
    effects_.push_back(std::move(facts));
  }
  if (effects_.empty()) Fail("the module registers no effect");
  // The host holds the module open; this only finds it again.
  if (void* module = dlopen(host::DefaultModulePath().c_str(), RTLD_NOW | RTLD_NOLOAD); module != nullptr) {
    lowerLaneIsa_ = reinterpret_cast<LowerLaneIsaFn>(dlsym(module, kLowerLaneIsaName));
    kernelTier_ = reinterpret_cast<TesseraKernelTierFn>(dlsym(module, kDiagnosticKernelTier));
    dlclose(module);
  }
  baselineBlocks_ = host_.PlatformAllocator().LiveBlocks();
}

bool Session::Answers(const std::string& effect, const std::string& function) const {
  for (const EffectFunctions& f : kFunctions) {
    if (!host::SameSymbol(f.effect, effect)) continue;
    for (const std::string& n : f.names)
      if (host::SameSymbol(n, function)) return true;
  }
  return false;
}

void Session::LowerLaneIsa(LaneIsa ceiling) {
  if (lowerLaneIsa_ != nullptr) lowerLaneIsa_(static_cast<int>(ceiling));
}

// The block count must equal the baseline: one block fewer fails just as one more does. The
// details are built only when a check fails.
void Session::CheckClean() {
  host::CountingAllocator& a = host_.PlatformAllocator();
  FUZZ_CHECK(a.LiveBlocks() == baselineBlocks_, a.LeakReport());
  FUZZ_CHECK(a.BadFrees() == 0, "a block was freed that was not live");
  FUZZ_CHECK(host_.Values().LiveValues() == 0, "host values were not released");
  FUZZ_CHECK(host_.Values().InterfaceReferences() == 0, "the value interface is still referenced");
  FUZZ_CHECK(host_.Module().canUnloadNow() == kOk, "interfaces are still alive");
}

}  // namespace tessera::fuzz

// AddressSanitizer calls this before its report: the report then names the call and scene.
extern "C" void __asan_on_error() { tessera::fuzz::PrintCallInProgress(); }
