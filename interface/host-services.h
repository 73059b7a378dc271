// The services that the platform and the host hand to the module, by slot.
//
// Every interface is a struct whose first member points to its table of operations; the
// first argument of every operation is the interface object. Results are error codes
// (0 success) unless said otherwise; outputs go through pointers. Slots that nothing names
// are `reserved` entries, so that every named slot sits at its index.
#pragma once

#include <cstddef>
#include <cstdint>

#include "interface/calling-convention.h"
#include "interface/error-codes.h"
#include "interface/identifiers.h"
#include "interface/object-slots.h"
#include "interface/rect.h"

namespace tessera {

// A Director symbol: an interned name, compared by value.
using Symbol = std::int32_t;

// A host value: 8 bytes whose meaning is the host's; the module passes them back unread.
struct HostValue {
  std::int32_t word0;
  std::int32_t word1;
};
static_assert(sizeof(HostValue) == 8, "host values are 8 bytes");

// Value types as ValueType answers them; parameter tables use the same codes.
enum HostValueType : std::int32_t {
  kValueVoid = 0,
  kValueInteger = 1,
  kValueSymbol = 2,
  kValueString = 3,
  kValueFloat = 6,
  kValuePoint = 8,
  kValueRect = 9,
  kValuePropList = 10,
  kValueList = 11,
};

// Opaque handles of the platform.
using ModuleHandle = void*;
using ResourceCookie = void*;

// ---------------------------------------------------------------------------------------
// HostAllocator: the memory of an instance (in its header) and of HostServices.
struct HostAllocator;
struct HostAllocatorOps {
  ObjectSlots<HostAllocator> object;
  // Slot 3: a block of `size` bytes, or none when memory is exhausted.
  void*(TESSERA_CALL* Alloc)(HostAllocator* self, std::uint32_t size);
  // Slot 4: returns a block from Alloc; none is ignored.
  void(TESSERA_CALL* Free)(HostAllocator* self, void* block);
};
struct HostAllocator {
  const HostAllocatorOps* ops;
};

// ---------------------------------------------------------------------------------------
// HostCallback: held by every instance; the platform's services for that instance.
// Its reference count is the instance's: AddRef and Release count references to it.
struct HostCallback;
struct HostCallbackOps {
  // Slot 0 answers the ValueInterface for kValueInterfaceId (the caller releases it).
  ObjectSlots<HostCallback> object;
  ReservedSlot reserved3;
  ReservedSlot reserved4;
  // Slot 5: makes the module's resources reachable; answers a cookie for slot 6.
  ErrorCode(TESSERA_CALL* BeginUsingResources)(HostCallback* self, ModuleHandle module,
                                               ResourceCookie* cookie);
  // Slot 6: restores what slot 5 changed.
  ErrorCode(TESSERA_CALL* EndUsingResources)(HostCallback* self, ModuleHandle module,
                                             ResourceCookie cookie);
};
struct HostCallback {
  const HostCallbackOps* ops;
};

// ---------------------------------------------------------------------------------------
// ValueInterface: Director's values. Values handed out are released with ValueRelease.
struct ValueInterface;
struct ValueInterfaceOps {
  ObjectSlots<ValueInterface> object;
  ReservedSlot reserved3;
  ReservedSlot reserved4;
  ReservedSlot reserved5;
  ReservedSlot reserved6;
  ReservedSlot reserved7;
  // Slot 8: the symbol of a zero-terminated name.
  ErrorCode(TESSERA_CALL* StringToSymbol)(ValueInterface* self, const char* name, Symbol* out);
  ReservedSlot reserved9;
  // Slot 10: the value's HostValueType.
  ErrorCode(TESSERA_CALL* ValueType)(ValueInterface* self, const HostValue* value, std::int32_t* out);
  ReservedSlot reserved11;
  // Slot 12: gives a value back to the host.
  ErrorCode(TESSERA_CALL* ValueRelease)(ValueInterface* self, HostValue* value);
  // Slots 13 to 15: conversions; 0 only when the value converts.
  ErrorCode(TESSERA_CALL* ValueToInteger)(ValueInterface* self, const HostValue* value, std::int32_t* out);
  ErrorCode(TESSERA_CALL* ValueToSymbol)(ValueInterface* self, const HostValue* value, Symbol* out);
  ErrorCode(TESSERA_CALL* ValueToFloat)(ValueInterface* self, const HostValue* value, double* out);
  ReservedSlot reserved16;
  ReservedSlot reserved17;
  ReservedSlot reserved18;
  ReservedSlot reserved19;
  // Slots 20 and 21: points (vertical first) and rectangles (top first).
  ErrorCode(TESSERA_CALL* ValueToPoint)(ValueInterface* self, const HostValue* value, HostPoint* out);
  ErrorCode(TESSERA_CALL* ValueToRect)(ValueInterface* self, const HostValue* value, HostRect* out);
  // Slots 22 to 24: new values, to be released by whoever ends up holding them.
  ErrorCode(TESSERA_CALL* IntegerToValue)(ValueInterface* self, std::int32_t integer, HostValue* out);
  ErrorCode(TESSERA_CALL* SymbolToValue)(ValueInterface* self, Symbol symbol, HostValue* out);
  ErrorCode(TESSERA_CALL* FloatToValue)(ValueInterface* self, double number, HostValue* out);
  ReservedSlot reserved25;
  ReservedSlot reserved26;
  // Slots 27 and 28.
  ErrorCode(TESSERA_CALL* PointToValue)(ValueInterface* self, const HostPoint* point, HostValue* out);
  ErrorCode(TESSERA_CALL* RectToValue)(ValueInterface* self, const HostRect* rect, HostValue* out);
};
struct ValueInterface {
  const ValueInterfaceOps* ops;
};

// ---------------------------------------------------------------------------------------
// ListInterface: Director's lists.
struct ListInterface;
struct ListInterfaceOps {
  ObjectSlots<ListInterface> object;
  ReservedSlot reserved3;
  ReservedSlot reserved4;
  ReservedSlot reserved5;
  ReservedSlot reserved6;
  ReservedSlot reserved7;
  ReservedSlot reserved8;
  ReservedSlot reserved9;
  // Slot 10: the value under `key` in a property list (released by the caller); an error
  // when the key is absent or the list is not a property list.
  ErrorCode(TESSERA_CALL* GetPropByKey)(ListInterface* self, const HostValue* list,
                                        const HostValue* key, HostValue* out);
};
struct ListInterface {
  const ListInterfaceOps* ops;
};

// ---------------------------------------------------------------------------------------
// HostServices: passed by the host to the calls that read values or hand out memory.
// Strings and tables handed to the host come from `allocator` and the host frees them.
struct HostServices {
  ValueInterface* values;
  HostAllocator* allocator;
  ListInterface* lists;
};

// ---------------------------------------------------------------------------------------
// Registration: the platform's registry cache and the dictionaries of its entries.

// Type codes of dictionary values, with the size argument each takes.
enum RegistryValueType : std::int32_t {
  kRegistryInteger = 3,  // value: pointer to a 32-bit signed integer; size 0
  kRegistryBoolean = 6,  // value: pointer to one byte; size 1
  kRegistryString = 9,   // value: the zero-terminated string itself; size 0
};

struct RegistryDictionary;
struct RegistryDictionaryOps {
  ObjectSlots<RegistryDictionary> object;
  ReservedSlot reserved3;
  ReservedSlot reserved4;
  ReservedSlot reserved5;
  // Slot 6: stores a typed value under `key`.
  ErrorCode(TESSERA_CALL* Put)(RegistryDictionary* self, std::int32_t type, const void* value,
                               std::int32_t size, const char* key);
};
struct RegistryDictionary {
  const RegistryDictionaryOps* ops;
};

struct RegistryCache;
struct RegistryCacheOps {
  ObjectSlots<RegistryCache> object;
  ReservedSlot reserved3;
  ReservedSlot reserved4;
  ReservedSlot reserved5;
  ReservedSlot reserved6;
  // Slot 7: a new registry entry for (class, interface) under the platform's dictionary;
  // answers the entry's own dictionary, owned by the cache.
  ErrorCode(TESSERA_CALL* AddRegistryEntry)(RegistryCache* self, RegistryDictionary* entries,
                                            const Guid* classId, const Guid* interfaceId,
                                            RegistryDictionary** out);
};
struct RegistryCache {
  const RegistryCacheOps* ops;
};

// The registration class's interface.
struct RegistrationInterface;
struct RegistrationInterfaceOps {
  ObjectSlots<RegistrationInterface> object;
  // Slot 3: writes one registry entry per effect class into the cache.
  ErrorCode(TESSERA_CALL* Register)(RegistrationInterface* self, RegistryCache* cache,
                                    RegistryDictionary* entries);
};
struct RegistrationInterface {
  const RegistrationInterfaceOps* ops;
};

}  // namespace tessera
