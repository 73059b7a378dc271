/*
 * Provides the interface through which the host asks for the effects to be registered. Register
 * passes the host's cache and dictionary straight to RegisterEffects, while reference counts are
 * kept by the shared interface object code.
 */
#include "module/registration-class.h"

#include "framework/interface-object.h"
#include "module/class-table.h"

namespace tessera {
namespace {

InterfaceObject* Object(RegistrationInterface* self) { return reinterpret_cast<InterfaceObject*>(self); }

// Declared early because the table below needs its address and its body needs the table.
ErrorCode TESSERA_CALL QueryInterface(RegistrationInterface* self, const Guid* id, void** out);
std::uint32_t TESSERA_CALL AddRef(RegistrationInterface* self) { return InterfaceAddRef(Object(self)); }
std::uint32_t TESSERA_CALL Release(RegistrationInterface* self) { return InterfaceRelease(Object(self)); }
ErrorCode TESSERA_CALL Register(RegistrationInterface*, RegistryCache* cache, RegistryDictionary* entries) {
  return RegisterEffects(cache, entries);
}

const RegistrationInterfaceOps kRegistrationOps = {{&QueryInterface, &AddRef, &Release}, &Register};

// Both accepted identifiers lead to CreateInterfaceObject with the same owner and table; self is
// not handed back. Other identifiers clear out before the error.
ErrorCode TESSERA_CALL QueryInterface(RegistrationInterface* self, const Guid* id, void** out) {
  if (SameGuid(*id, kRegistrationInterfaceId) || SameGuid(*id, kUnknownInterfaceId))
    return CreateInterfaceObject(Object(self)->owner, &kRegistrationOps, out);
  *out = nullptr;
  return kErrNoInterface;
}

}  // namespace

// The instance holds nothing beyond its header, so there is nothing to set up or tear down.
ErrorCode TESSERA_CALL CreateRegistration(void*) { return kOk; }
ErrorCode TESSERA_CALL DestroyRegistration(void*) { return kOk; }
ErrorCode CreateRegistrationInterface(void* instance, void** out) {
  return CreateInterfaceObject(instance, &kRegistrationOps, out);
}

}  // namespace tessera
