/*
 * Writes one registry entry per effect class into the host's cache, then puts the row's keys into
 * it one by one. The first refusal that counts is returned at once, and entries added before it
 * stay.
 */
#include "module/class-table.h"

#include <cstring>

namespace tessera {
namespace {

const char* const kSafeForShockwaveKey = "safeForShockwave";

ErrorCode PutKey(RegistryDictionary* dictionary, const RegistryKey& k) {
  switch (k.type) {
    case kRegistryString:
      return dictionary->ops->Put(dictionary, k.type, k.text, 0, k.key);
    case kRegistryInteger:
      // Integers and booleans go by address, pointing into the constant class table; strings go as
      // the text pointer itself.
      return dictionary->ops->Put(dictionary, k.type, &k.integer, 0, k.key);
    case kRegistryBoolean:
      return dictionary->ops->Put(dictionary, k.type, &k.boolean, 1, k.key);
  }
  return kOk;
}

bool IsSafeForShockwave(const RegistryKey& k) { return std::strcmp(k.key, kSafeForShockwaveKey) == 0; }

}  // namespace

ErrorCode RegisterEffects(RegistryCache* cache, RegistryDictionary* entries) {
  for (int i = 0; i < kClassCount; ++i) {
    const ClassRow& row = kClassTable[i];
    if (row.registry == nullptr) continue;
    // Cleared for each row, since AddRegistryEntry hands back the dictionary that this row's keys
    // go into.
    RegistryDictionary* entry = nullptr;
    const ErrorCode added = cache->ops->AddRegistryEntry(cache, entries, row.classId, &kEffectInterfaceId, &entry);
    if (added != kOk) return added;
    for (int k = 0; k < row.registryKeyCount; ++k) {
      const ErrorCode put = PutKey(entry, row.registry[k]);
      // A host that refuses the Shockwave flag still gets the effect registered.
      if (put != kOk && !IsSafeForShockwave(row.registry[k])) return put;
    }
  }
  return kOk;
}

}  // namespace tessera
