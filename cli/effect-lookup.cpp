#include "cli/effect-lookup.h"

#include "cli/effect-errors.h"
#include "cli/suggestions.h"
#include "cli/usage-error.h"

namespace tessera::cli {

std::unique_ptr<host::Host> OpenHost(std::uint64_t memoryLimit) {
  auto host = std::make_unique<host::Host>();
  host->PlatformAllocator().SetBudget(memoryLimit);
  if (!host->Loaded()) throw UsageError("cannot load the effect module: " + host->LoadError());
  if (host->Effects().empty()) throw UsageError("the effect module registers no effects");
  return host;
}

const host::EffectDescription& RequireEffect(host::Host& host, const std::string& name) {
  const host::EffectDescription* effect = host.FindEffect(name);
  if (effect == nullptr) {
    std::vector<std::string> symbols;
    for (const host::EffectDescription& e : host.Effects()) symbols.push_back(e.symbol);
    throw UsageError("unknown effect '" + name + "'" + DidYouMean(name, symbols) + " (tessera list shows the effects)");
  }
  return *effect;
}

// The null instance decides whether creation failed; the error code only supplies the message.
std::unique_ptr<host::EffectInstance> CreateInstance(host::Host& host, const host::EffectDescription& effect) {
  ErrorCode error = kOk;
  std::unique_ptr<host::EffectInstance> instance = host.CreateEffect(effect.symbol, &error);
  if (instance == nullptr)
    throw UsageError("cannot create " + effect.symbol + ": the module answered " + DescribeError(error));
  return instance;
}

}  // namespace tessera::cli
