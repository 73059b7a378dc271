// The module's exported entry points and the records they hand out.
#pragma once

#include <cstdint>

#include "interface/calling-convention.h"
#include "interface/error-codes.h"
#include "interface/host-services.h"
#include "interface/identifiers.h"

namespace tessera {

// Create and destroy functions of a class; the instance's header is already filled.
using CreateFunction = ErrorCode(TESSERA_CALL*)(void* instance);
using DestroyFunction = ErrorCode(TESSERA_CALL*)(void* instance);

#pragma pack(push, 1)
// One entry of DllGetClassInfo's table, 40 bytes packed. The table ends with an entry whose
// identifiers are all zero.
struct ClassInfoEntry {
  Guid classId;
  std::int32_t classVersion;
  Guid interfaceId;
  std::int32_t interfaceVersion;
};
#pragma pack(pop)
static_assert(sizeof(ClassInfoEntry) == 40, "class information entries are 40 bytes");

// Entry point signatures, for hosts that look them up by name.
using DllGetClassFormFn = ErrorCode(TESSERA_CALL*)(const Guid* classId, std::uint32_t* instanceSize,
                                                   CreateFunction* create, DestroyFunction* destroy);
using DllGetClassInfoFn = ErrorCode(TESSERA_CALL*)(HostAllocator* allocator, ClassInfoEntry** table);
using DllGetInterfaceFn = ErrorCode(TESSERA_CALL*)(void* instance, const Guid* classId,
                                                   const Guid* interfaceId, void** out);
using DllGetClassObjectFn = ErrorCode(TESSERA_CALL*)(const void* a, const void* b, void** c);
using DllCanUnloadNowFn = ErrorCode(TESSERA_CALL*)();

constexpr const char* kEntryGetClassForm = "DllGetClassForm";
constexpr const char* kEntryGetClassInfo = "DllGetClassInfo";
constexpr const char* kEntryGetInterface = "DllGetInterface";
constexpr const char* kEntryGetClassObject = "DllGetClassObject";
constexpr const char* kEntryCanUnloadNow = "DllCanUnloadNow";

}  // namespace tessera
