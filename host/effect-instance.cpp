/*
 * Drives one effect through its table of functions, turning host-side values into the handles and
 * out-parameters the slots take and back again. The constructor only prepares memory and header;
 * interface_ and created_ start unset, and the slot wrappers need interface_ to be set. Handles
 * made for a call are released after it, and returned text is copied and then freed.
 */
#include "host/effect-instance.h"

#include "host/host.h"

namespace tessera::host {

// The size is rounded up to whole 8-byte words plus one spare: 20 bytes give 3 + 1 words, and a
// size of 0 still gives one.
EffectInstance::EffectInstance(Host& host, std::uint32_t size, DestroyFunction destroy)
    : host_(host),
      callback_(host.Values()),
      memory_(new std::uint64_t[(size + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t) + 1]()),
      size_(size),
      destroy_(destroy) {
  auto* header = static_cast<InstanceHeader*>(Memory());
  header->callback = callback_.Interface();
  header->allocator = host.PlatformAllocator().Interface();
}

// The interface is released before the destroy function runs, and memory_ is freed only after
// both, as a member. An instance whose creation did not succeed skips whichever step does not
// apply.
EffectInstance::~EffectInstance() {
  if (interface_ != nullptr) interface_->ops->object.Release(interface_);
  if (created_ && destroy_ != nullptr) destroy_(Memory());
}

CallFlags EffectInstance::SetParams(const LingoValue& properties) {
  CallFlags flags;
  HostValue list = host_.Values().Make(properties);
  flags.error = Ops().SetParams(interface_, &list, 0, 0, host_.Services(), &flags.stateChange, &flags.redraw);
  // The list is released whatever the error, since the flags carry only plain numbers out of the
  // call.
  host_.Values().Release(list);
  return flags;
}

FunctionResult EffectInstance::Call(const std::string& name, const std::vector<LingoValue>& args) {
  // As the host passes them: the sprite and the effect symbol first, then the author's.
  constexpr std::int32_t kLeadingArguments = 2;
  ValueStore& values = host_.Values();
  std::vector<HostValue> array;
  array.push_back(values.Make(LingoValue::Integer(1)));
  array.push_back(values.Make(LingoValue::Symbol(Symbol())));
  for (const LingoValue& a : args) array.push_back(values.Make(a));
  FunctionResult result;
  HostValue out{0, 0};
  // The array is complete before data() is taken, as a later push_back could move it. The count
  // includes the two leading arguments, so three author's arguments give 5.
  result.error = Ops().CallFunction(interface_, values.Intern(name), static_cast<std::int32_t>(array.size()),
                                    array.data(), kLeadingArguments, &out, host_.Services(),
                                    &result.stateChange, &result.redraw);
  // The result is copied before its handle is released. When the handle names no value, hasValue
  // stays false.
  if (const LingoValue* v = values.Get(out)) {
    result.hasValue = true;
    result.value = *v;
    values.Release(out);
  }
  for (HostValue& v : array) values.Release(v);
  return result;
}

std::int32_t EffectInstance::NeedsFrame(std::int32_t clip) {
  // Starting at -1 lets a caller tell a slot that left the flag unwritten from one that answered
  // 0. IsAtRest and ChangesAlpha do the same.
  std::int32_t flag = -1;
  Ops().NeedsFrame(interface_, &flag, clip);
  return flag;
}
std::int32_t EffectInstance::IsAtRest(std::int32_t clip) {
  std::int32_t flag = -1;
  Ops().IsAtRest(interface_, &flag, clip);
  return flag;
}
CallFlags EffectInstance::Stop() {
  CallFlags f;
  f.error = Ops().Stop(interface_, 0, &f.redraw, 0);
  return f;
}
CallFlags EffectInstance::Resume() {
  CallFlags f;
  f.error = Ops().Resume(interface_, 0, &f.redraw, 0);
  return f;
}
CallFlags EffectInstance::Reset() {
  CallFlags f;
  f.error = Ops().Reset(interface_, 0, &f.redraw, &f.stateChange);
  return f;
}

std::string EffectInstance::Symbol() {
  tessera::Symbol s = 0;
  Ops().GetSymbol(interface_, &s, 0);
  return host_.Values().NameOf(s);
}

namespace {
// Takes over the text: it is copied first, then freed through the services allocator, not the
// platform allocator placed in the instance header. Null text comes back as an empty string.
std::string TakeHostText(char* text, Host& host) {
  std::string copy = text != nullptr ? text : "";
  HostAllocator* a = host.ServicesAllocator().Interface();
  a->ops->Free(a, text);
  return copy;
}
}  // namespace

std::string EffectInstance::DisplayName(ErrorCode* error) {
  char* text = nullptr;
  const ErrorCode e = Ops().GetDisplayName(interface_, &text, host_.Services());
  if (error != nullptr) *error = e;
  // Text is taken even when the slot answers an error, so a block handed out alongside a failure
  // is still returned.
  return TakeHostText(text, host_);
}
std::string EffectInstance::SetName(ErrorCode* error) {
  char* text = nullptr;
  const ErrorCode e = Ops().GetSetName(interface_, &text, host_.Services());
  if (error != nullptr) *error = e;
  return TakeHostText(text, host_);
}
std::string EffectInstance::HelpText(bool* present) {
  char* text = nullptr;
  Ops().GetHelpText(interface_, &text, host_.Services());
  // Null and empty text both come back as an empty string, so only this flag tells them apart.
  if (present != nullptr) *present = text != nullptr;
  return TakeHostText(text, host_);
}
std::int32_t EffectInstance::ChangesAlpha() {
  std::int32_t flag = -1;
  Ops().GetChangesAlpha(interface_, &flag, 0);
  return flag;
}

}  // namespace tessera::host
