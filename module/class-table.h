// The module's class table: one registration class and one class per effect, in the order
// the platform sees them, with their sizes, creators and registry entries.
#pragma once

#include <cstdint>

#include "interface/host-services.h"
#include "interface/identifiers.h"
#include "interface/module-entry.h"

namespace tessera {

constexpr std::int32_t kClassVersion = 1;
constexpr std::int32_t kInterfaceVersion = 1;

// Makes the interface object of an instance.
using InterfaceCreator = ErrorCode (*)(void* instance, void** out);

// One key of a class's registry entry. Strings are stored as themselves, integers and
// booleans through a pointer to their value.
struct RegistryKey {
  const char* key;
  RegistryValueType type;
  const char* text;        // kRegistryString
  std::int32_t integer;    // kRegistryInteger
  std::uint8_t boolean;    // kRegistryBoolean
};

struct ClassRow {
  const Guid* classId;
  std::uint32_t instanceSize;
  CreateFunction create;
  DestroyFunction destroy;
  const Guid* interfaceId;
  InterfaceCreator createInterface;
  const RegistryKey* registry;  // none for the registration class
  std::int32_t registryKeyCount;
};

extern const ClassRow kClassTable[];
extern const int kClassCount;

// Visits the table in order: every class when classId is none, else the class with that
// identifier. A visitor that answers non-zero ends the walk with that answer.
using ClassVisitor = ErrorCode (*)(const Guid& classId, std::int32_t classVersion, std::uint32_t size,
                                   CreateFunction create, DestroyFunction destroy, void* context);
using InterfaceVisitor = ErrorCode (*)(const Guid& classId, std::int32_t classVersion,
                                       const Guid& interfaceId, std::int32_t interfaceVersion,
                                       InterfaceCreator creator, void* context);
ErrorCode WalkClassTable(const Guid* classId, ClassVisitor onClass, InterfaceVisitor onInterface,
                         void* context);

// The registry entries of every effect class, written into the platform's cache.
ErrorCode RegisterEffects(RegistryCache* cache, RegistryDictionary* entries);

}  // namespace tessera
