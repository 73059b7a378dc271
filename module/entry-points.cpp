// The five exported entry points and the library entry.
#include <cstring>

#include "framework/interface-object.h"
#include "interface/module-entry.h"
#include "module/class-table.h"
#include "platform/platform.h"


namespace tessera {
namespace {

// Each class publishes the generic object interface, then its own.
constexpr int kInfoEntriesPerClass = 2;

struct FormQuery {
  std::uint32_t* size;
  CreateFunction* create;
  DestroyFunction* destroy;
  bool found;
};

ErrorCode WriteForm(const Guid&, std::int32_t, std::uint32_t size, CreateFunction create,
                    DestroyFunction destroy, void* context) {
  auto* query = static_cast<FormQuery*>(context);
  *query->size = size;
  *query->create = create;
  *query->destroy = destroy;
  query->found = true;
  return kOk;
}

ErrorCode CountEntries(const Guid&, std::int32_t, const Guid&, std::int32_t, InterfaceCreator, void* context) {
  *static_cast<int*>(context) += kInfoEntriesPerClass;
  return kOk;
}

ErrorCode FillEntries(const Guid& classId, std::int32_t classVersion, const Guid& interfaceId,
                      std::int32_t interfaceVersion, InterfaceCreator, void* context) {
  auto*& next = *static_cast<ClassInfoEntry**>(context);
  next->classId = classId;
  next->classVersion = classVersion;
  next->interfaceId = kUnknownInterfaceId;
  next->interfaceVersion = interfaceVersion;
  ++next;
  next->classId = classId;
  next->classVersion = classVersion;
  next->interfaceId = interfaceId;
  next->interfaceVersion = interfaceVersion;
  ++next;
  return kOk;
}

struct InterfaceQuery {
  void* instance;
  const Guid* interfaceId;
  void** out;
  bool found;
  ErrorCode result;
};

ErrorCode MakeInterface(const Guid&, std::int32_t, const Guid& interfaceId, std::int32_t,
                        InterfaceCreator creator, void* context) {
  auto* query = static_cast<InterfaceQuery*>(context);
  if (!SameGuid(interfaceId, *query->interfaceId)) return kOk;
  query->found = true;
  query->result = creator(query->instance, query->out);
  return kOk;
}

}  // namespace
}  // namespace tessera

using namespace tessera;

extern "C" {

TESSERA_EXPORT ErrorCode TESSERA_CALL DllGetClassForm(const Guid* classId, std::uint32_t* instanceSize,
                                                      CreateFunction* create, DestroyFunction* destroy) {
  FormQuery query{instanceSize, create, destroy, false};
  WalkClassTable(classId, &WriteForm, nullptr, &query);
  return query.found ? kOk : kErrNoClass;
}

TESSERA_EXPORT ErrorCode TESSERA_CALL DllGetClassInfo(HostAllocator* allocator, ClassInfoEntry** table) {
  int count = 0;
  WalkClassTable(nullptr, nullptr, &CountEntries, &count);
  const std::uint32_t bytes = static_cast<std::uint32_t>(count + 1) * sizeof(ClassInfoEntry);
  auto* entries = static_cast<ClassInfoEntry*>(allocator->ops->Alloc(allocator, bytes));
  if (entries == nullptr) {
    *table = nullptr;
    return kErrOutOfMemory;
  }
  ClassInfoEntry* next = entries;
  WalkClassTable(nullptr, nullptr, &FillEntries, &next);
  // The terminator: zero identifiers; its version fields are not written.
  std::memset(&next->classId, 0, sizeof(Guid));
  std::memset(&next->interfaceId, 0, sizeof(Guid));
  *table = entries;
  return kOk;
}

TESSERA_EXPORT ErrorCode TESSERA_CALL DllGetInterface(void* instance, const Guid* classId,
                                                      const Guid* interfaceId, void** out) {
  InterfaceQuery query{instance, interfaceId, out, false, kOk};
  WalkClassTable(classId, nullptr, &MakeInterface, &query);
  return query.found ? query.result : kErrNoInterface;
}

TESSERA_EXPORT ErrorCode TESSERA_CALL DllGetClassObject(const void*, const void*, void**) {
  return kErrNoClass;  // classes are reached only through their forms
}

TESSERA_EXPORT ErrorCode TESSERA_CALL DllCanUnloadNow() {
  return LiveInterfaceCount() > 0 ? kErrInterfacesAlive : kOk;
}

#if defined(_WIN32)
// The library entry, declared with the platform's plain types rather than its header, whose
// COM declarations of the entry points above differ from ours.
int __stdcall DllMain(void* module, unsigned long, void*) {
  platform::SetCurrentModule(module);
  return 1;
}
#endif

}  // extern "C"

#if !defined(_WIN32)
namespace {
// The native module has no library entry; its resources are embedded, so any non-empty
// handle serves to find them.
int gNativeModuleToken = 0;
const bool kHandleSaved = (platform::SetCurrentModule(&gNativeModuleToken), true);
}  // namespace
#endif
