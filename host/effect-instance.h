// One effect instance as the platform makes it: raw memory of the class's size with the
// platform's header filled in, the class's create function run, and its EffectInterface.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/instance-callback.h"
#include "host/lingo-value.h"
#include "interface/effect-interface.h"
#include "interface/module-entry.h"

namespace tessera::host {

class Host;

// What a call that sets flags answered.
struct CallFlags {
  ErrorCode error = kOk;
  std::int32_t stateChange = 0;
  std::int32_t redraw = 0;
};

// What a custom function answered.
struct FunctionResult {
  ErrorCode error = kOk;
  std::int32_t stateChange = 0;
  std::int32_t redraw = 0;
  bool hasValue = false;
  LingoValue value;
};

class EffectInstance {
 public:
  ~EffectInstance();
  EffectInstance(const EffectInstance&) = delete;
  EffectInstance& operator=(const EffectInstance&) = delete;

  EffectInterface* Interface() const { return interface_; }
  const EffectInterfaceOps& Ops() const { return *interface_->ops; }
  InstanceCallback& Callback() { return callback_; }
  void* Memory() const { return memory_.get(); }
  std::uint32_t Size() const { return size_; }

  // Slots with host-side values.
  CallFlags SetParams(const LingoValue& properties);
  FunctionResult Call(const std::string& name, const std::vector<LingoValue>& args);
  std::int32_t NeedsFrame(std::int32_t clip = 0);
  std::int32_t IsAtRest(std::int32_t clip = 0);
  CallFlags Stop();
  CallFlags Resume();
  CallFlags Reset();  // stateChange holds the second flag
  std::string Symbol();
  std::string DisplayName(ErrorCode* error = nullptr);
  std::string SetName(ErrorCode* error = nullptr);
  // The help text; *present false when the module answered none.
  std::string HelpText(bool* present = nullptr);
  std::int32_t ChangesAlpha();

 private:
  friend class Host;
  EffectInstance(Host& host, std::uint32_t size, DestroyFunction destroy);

  Host& host_;
  InstanceCallback callback_;
  std::unique_ptr<std::uint64_t[]> memory_;  // 8-byte aligned, zero-filled
  std::uint32_t size_;
  DestroyFunction destroy_;
  EffectInterface* interface_ = nullptr;
  bool created_ = false;
};

}  // namespace tessera::host
