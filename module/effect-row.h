// A class-table row for an effect class, made from the class itself.
#pragma once

#include "effects/common/effect-slots.h"
#include "module/class-table.h"
#include "module/instance-size.h"

namespace tessera {

template <class E>
ErrorCode CreateEffectInterface(void* instance, void** out) {
  return CreateInterfaceObject(instance, &EffectSlots<E>::kOps, out);
}

template <class E, std::uint32_t kWin32Size, int kKeys>
constexpr ClassRow EffectRow(const Guid& classId, const RegistryKey (&registry)[kKeys]) {
  return {&classId,
          InstanceSize<E, kWin32Size>(),
          &EffectSlots<E>::Create,
          &EffectSlots<E>::Destroy,
          &kEffectInterfaceId,
          &CreateEffectInterface<E>,
          registry,
          kKeys};
}

// The keys every effect writes first: its registry strings and the set it belongs to.
constexpr RegistryKey StringKey(const char* key, const char* text) {
  return {key, kRegistryString, text, 0, 0};
}
constexpr RegistryKey IntegerKey(const char* key, std::int32_t value) {
  return {key, kRegistryInteger, nullptr, value, 0};
}
constexpr RegistryKey BooleanKey(const char* key, std::uint8_t value) {
  return {key, kRegistryBoolean, nullptr, 0, value};
}

constexpr const char* kSymbolKey = "symbolString";
constexpr const char* kDisplayNameKey = "displayNameString";
constexpr const char* kMovieKey = "Interface Movie";
constexpr const char* kArchitectureKey = "Architecture Version";
constexpr const char* kMyVersionKey = "My Version";
constexpr const char* kShockwaveKey = "safeForShockwave";
constexpr const char* kChangesAlphaKey = "Changes Alpha";

}  // namespace tessera
