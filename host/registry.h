// The platform's registry cache and entry dictionaries, in memory: what Register wrote,
// entry by entry, key by key, in order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "interface/host-services.h"

namespace tessera::host {

struct RegistryValue {
  std::string key;
  std::int32_t type = 0;     // RegistryValueType
  std::int32_t size = 0;     // the size argument as given
  std::string text;          // strings
  std::int32_t integer = 0;  // integers and booleans
};

struct RegistryEntry {
  Guid classId{};
  Guid interfaceId{};
  std::vector<RegistryValue> values;

  const RegistryValue* Find(const std::string& key) const;
};

class Registry {
 public:
  Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  RegistryCache* Cache() { return &cache_.iface; }
  RegistryDictionary* Root() { return &root_.iface; }
  const std::vector<std::unique_ptr<RegistryEntry>>& Entries() const { return entries_; }

  // Failure injection: the nth call (1-based, counting AddRegistryEntry and Put together)
  // answers an error; 0 fails none. `onlyKey` restricts it to puts of that key.
  void FailCall(std::int32_t nth, std::string onlyKey = {}) {
    failAt_ = nth;
    failKey_ = std::move(onlyKey);
    calls_ = 0;
  }

 private:
  struct CacheObject {
    RegistryCache iface;
    Registry* self;
  };
  struct DictionaryObject {
    RegistryDictionary iface;
    Registry* self;
    RegistryEntry* entry;
  };
  static ErrorCode TESSERA_CALL AddRegistryEntry(RegistryCache* self, RegistryDictionary* entries,
                                                 const Guid* classId, const Guid* interfaceId,
                                                 RegistryDictionary** out);
  static ErrorCode TESSERA_CALL Put(RegistryDictionary* self, std::int32_t type, const void* value,
                                    std::int32_t size, const char* key);
  bool Fails(const char* key);

  CacheObject cache_;
  DictionaryObject root_;
  std::vector<std::unique_ptr<RegistryEntry>> entries_;
  std::vector<std::unique_ptr<DictionaryObject>> dictionaries_;
  std::int32_t failAt_ = 0;
  std::int32_t calls_ = 0;
  std::string failKey_;
};

}  // namespace tessera::host
