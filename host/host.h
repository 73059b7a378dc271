// The host stand-in: loads the module through its entry points and plays both the platform
// (class information, registration, instances and their headers, memory, values) and the
// host engine (the services it passes with every call).
//
//   Host host;                                  // the module beside the program
//   auto rgb = host.CreateEffect("rgb");        // by registry symbol
//   rgb->SetParams(*ParseLingo("[#redShift: 40]").value);
//   ... rgb->Ops().Render(rgb->Interface(), ...) ...
//   rgb.reset();
//   EXPECT_EQ(host.LeakReport(), "");
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/allocator.h"
#include "host/effect-instance.h"
#include "host/module-loader.h"
#include "host/registry.h"
#include "host/value-store.h"
#include "interface/host-services.h"
#include "interface/module-entry.h"

namespace tessera::host {

// An effect as the registry describes it.
struct EffectDescription {
  Guid classId{};
  std::string symbol;       // "symbolString"
  std::string displayName;  // "displayNameString"
  std::string setName;      // "Interface Movie"
  bool changesAlpha = false;
};

class Host {
 public:
  explicit Host(const std::string& modulePath = DefaultModulePath());
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
  ~Host();

  bool Loaded() const { return module_ != nullptr; }
  const std::string& LoadError() const { return loadError_; }
  LoadedModule& Module() { return *module_; }

  // One allocator serves the platform (instance headers, class information) and the
  // services passed with every call: a table built from the services' memory goes back to
  // the instance's allocator at destruction, so they must be the same.
  CountingAllocator& PlatformAllocator() { return platform_; }
  CountingAllocator& ServicesAllocator() { return platform_; }
  ValueStore& Values() { return values_; }
  HostServices* Services() { return &hostServices_; }

  // DllGetClassInfo's table without its terminator, freed again.
  std::vector<ClassInfoEntry> ClassInfo(ErrorCode* error = nullptr);
  // Creates the registration class, runs Register into `registry`, releases everything.
  ErrorCode Register(Registry& registry);
  // Every registered effect in registry order (registers into a private registry once).
  const std::vector<EffectDescription>& Effects();
  const EffectDescription* FindEffect(std::string_view symbol);  // case-insensitive

  std::unique_ptr<EffectInstance> Create(const Guid& classId, ErrorCode* error = nullptr);
  std::unique_ptr<EffectInstance> CreateEffect(std::string_view symbol, ErrorCode* error = nullptr);

  // What was allocated and never returned, values never released, interfaces never
  // released: one line each, empty when clean.
  std::string LeakReport();

 private:
  std::unique_ptr<LoadedModule> module_;
  std::string loadError_;
  CountingAllocator platform_;
  ValueStore values_;
  HostServices hostServices_;
  std::vector<EffectDescription> effects_;
  bool registered_ = false;
};

}  // namespace tessera::host
