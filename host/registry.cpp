/*
 * Answers the registry interfaces from memory through function tables whose handlers cast the
 * interface pointer back to the object around it. AddRegistryEntry makes an entry and a dictionary
 * bound to it, and Put on that dictionary appends values to the entry. Both ask Fails before they
 * change anything. Entries and dictionaries belong to the Registry, whatever reference calls are
 * made on them.
 */
#include "host/registry.h"

#include "host/object-slots-host.h"

namespace tessera::host {
namespace {

constexpr ErrorCode kErrRefused = kErrNoInterface;

template <class T>
ErrorCode TESSERA_CALL NoInterface(T*, const Guid*, void** out) {
  *out = nullptr;
  return kErrNoInterface;
}
template <class T>
std::uint32_t TESSERA_CALL Count(T*) {
  return 1;
}

}  // namespace

// The first match wins, so a key put twice answers its earlier value.
const RegistryValue* RegistryEntry::Find(const std::string& key) const {
  for (const RegistryValue& v : values)
    if (v.key == key) return &v;
  return nullptr;
}

Registry::Registry() {
  using R = ErrorCode(TESSERA_CALL*)(void*);
  const R reserved = &ReservedOperation;
  static const RegistryCacheOps kCacheOps = {
      {&NoInterface<RegistryCache>, &Count<RegistryCache>, &Count<RegistryCache>},
      reserved, reserved, reserved, reserved, &AddRegistryEntry};
  static const RegistryDictionaryOps kDictionaryOps = {
      {&NoInterface<RegistryDictionary>, &Count<RegistryDictionary>, &Count<RegistryDictionary>},
      reserved, reserved, reserved, &Put};
  cache_.iface.ops = &kCacheOps;
  cache_.self = this;
  root_.iface.ops = &kDictionaryOps;
  root_.self = this;
  // No entry stands behind the root, so Put on it is refused.
  root_.entry = nullptr;
}

// Calls that miss the key filter are not counted: after FailCall(2, "x"), puts of x, y, x fail at
// the third. The test is for equality, so one call fails and later ones succeed again.
bool Registry::Fails(const char* key) {
  if (failAt_ == 0) return false;
  if (!failKey_.empty() && (key == nullptr || failKey_ != key)) return false;
  return ++calls_ == failAt_;
}

ErrorCode TESSERA_CALL Registry::AddRegistryEntry(RegistryCache* self, RegistryDictionary*, const Guid* classId,
                                                  const Guid* interfaceId, RegistryDictionary** out) {
  Registry& r = *reinterpret_cast<CacheObject*>(self)->self;
  if (r.Fails(nullptr)) return kErrRefused;
  auto entry = std::make_unique<RegistryEntry>();
  entry->classId = *classId;
  entry->interfaceId = *interfaceId;
  auto dictionary = std::make_unique<DictionaryObject>();
  dictionary->iface.ops = r.root_.iface.ops;
  dictionary->self = &r;
  // This raw pointer stays valid when entries_ grows, because the vector moves the unique_ptr and
  // not the entry.
  dictionary->entry = entry.get();
  *out = &dictionary->iface;
  r.entries_.push_back(std::move(entry));
  r.dictionaries_.push_back(std::move(dictionary));
  return kOk;
}

ErrorCode TESSERA_CALL Registry::Put(RegistryDictionary* self, std::int32_t type, const void* value,
                                     std::int32_t size, const char* key) {
  auto* d = reinterpret_cast<DictionaryObject*>(self);
  if (d->self->Fails(key)) return kErrRefused;
  if (d->entry == nullptr) return kErrRefused;
  RegistryValue v;
  v.key = key;
  v.type = type;
  v.size = size;
  // The type decides what is read at value: four bytes, one byte, or text up to its zero. An
  // unknown type returns before anything is stored.
  switch (type) {
    case kRegistryString: v.text = static_cast<const char*>(value); break;
    case kRegistryInteger: v.integer = *static_cast<const std::int32_t*>(value); break;
    case kRegistryBoolean: v.integer = *static_cast<const std::uint8_t*>(value); break;
    default: return kErrRefused;
  }
  d->entry->values.push_back(std::move(v));
  return kOk;
}

}  // namespace tessera::host
