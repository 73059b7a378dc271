/*
 * Turns the module's entry points into owned instances and plain descriptions. Create and Register
 * take the same path: ask for the class's size and functions, build the object in an
 * EffectInstance's memory, mark it created, then ask for an interface. Effects registers once and
 * keeps the result, which FindEffect and CreateEffect search. Creating, registering and reading
 * class information need a loaded module, so check Loaded() first.
 */
#include "host/host.h"

#include <sstream>

namespace tessera::host {

Host::Host(const std::string& modulePath) {
  module_ = LoadedModule::Load(modulePath, &loadError_);
  // The services refer to this host's own value store and allocator, so they must not be used
  // after the host is gone.
  hostServices_ = HostServices{values_.Values(), platform_.Interface(), values_.Lists()};
}

Host::~Host() = default;

std::vector<ClassInfoEntry> Host::ClassInfo(ErrorCode* error) {
  std::vector<ClassInfoEntry> entries;
  ClassInfoEntry* table = nullptr;
  const ErrorCode e = module_->getClassInfo(platform_.Interface(), &table);
  if (error != nullptr) *error = e;
  if (e != kOk || table == nullptr) return entries;
  const Guid zero{};
  // The end of the table is an entry with both ids zero; an entry with only one zero id is still
  // listed.
  for (ClassInfoEntry* p = table;; ++p) {
    if (SameGuid(p->classId, zero) && SameGuid(p->interfaceId, zero)) break;
    entries.push_back(*p);
  }
  // The entries have been copied by now. The table goes back through the same allocator that was
  // handed to getClassInfo.
  HostAllocator* a = platform_.Interface();
  a->ops->Free(a, table);
  return entries;
}

std::unique_ptr<EffectInstance> Host::Create(const Guid& classId, ErrorCode* error) {
  std::uint32_t size = 0;
  CreateFunction create = nullptr;
  DestroyFunction destroy = nullptr;
  ErrorCode e = module_->getClassForm(&classId, &size, &create, &destroy);
  if (error != nullptr) *error = e;
  if (e != kOk) return nullptr;
  // From here the instance owns the memory, so each early return below gives it up through the
  // unique_ptr.
  std::unique_ptr<EffectInstance> instance(new EffectInstance(*this, size, destroy));
  e = create(instance->Memory());
  if (error != nullptr) *error = e;
  if (e != kOk) return nullptr;
  // Set only after create succeeded and before the interface is requested, so a refusal there
  // still leaves an instance marked as built.
  instance->created_ = true;
  void* out = nullptr;
  e = module_->getInterface(instance->Memory(), &classId, &kEffectInterfaceId, &out);
  // `error` is rewritten after each stage, so it holds the answer of the last stage reached.
  if (error != nullptr) *error = e;
  if (e != kOk) return nullptr;
  instance->interface_ = static_cast<EffectInterface*>(out);
  return instance;
}

ErrorCode Host::Register(Registry& registry) {
  std::uint32_t size = 0;
  CreateFunction create = nullptr;
  DestroyFunction destroy = nullptr;
  ErrorCode e = module_->getClassForm(&kRegistrationClassId, &size, &create, &destroy);
  if (e != kOk) return e;
  EffectInstance holder(*this, size, destroy);
  e = create(holder.Memory());
  if (e != kOk) return e;
  holder.created_ = true;
  void* out = nullptr;
  e = module_->getInterface(holder.Memory(), &kRegistrationClassId, &kRegistrationInterfaceId, &out);
  if (e != kOk) return e;
  auto* registration = static_cast<RegistrationInterface*>(out);
  e = registration->ops->Register(registration, registry.Cache(), registry.Root());
  // Released whether or not Register succeeded, and before `holder` leaves scope with the object's
  // memory.
  registration->ops->object.Release(registration);
  return e;
}

const std::vector<EffectDescription>& Host::Effects() {
  if (registered_) return effects_;
  // Set before registering, so a failure is not retried: later calls return the same empty list.
  registered_ = true;
  Registry registry;
  if (Register(registry) != kOk) return effects_;
  for (const auto& entry : registry.Entries()) {
    EffectDescription d;
    d.classId = entry->classId;
    // A value missing from the registry leaves its field at the default, empty text or false.
    if (const auto* v = entry->Find("symbolString")) d.symbol = v->text;
    if (const auto* v = entry->Find("displayNameString")) d.displayName = v->text;
    if (const auto* v = entry->Find("Interface Movie")) d.setName = v->text;
    if (const auto* v = entry->Find("Changes Alpha")) d.changesAlpha = v->integer != 0;
    effects_.push_back(std::move(d));
  }
  return effects_;
}

const EffectDescription* Host::FindEffect(std::string_view symbol) {
  // The answer points into effects_, which is filled only once, so it stays valid for the life of
  // the host.
  for (const EffectDescription& d : Effects())
    if (SameSymbol(d.symbol, symbol)) return &d;
  return nullptr;
}

std::unique_ptr<EffectInstance> Host::CreateEffect(std::string_view symbol, ErrorCode* error) {
  const EffectDescription* d = FindEffect(symbol);
  if (d == nullptr) {
    if (error != nullptr) *error = kErrNoClass;
    return nullptr;
  }
  return Create(d->classId, error);
}

std::string Host::LeakReport() {
  std::ostringstream out;
  if (platform_.LiveBlocks() != 0)
    out << "allocator: " << platform_.LiveBlocks() << " blocks (" << platform_.LiveBytes() << " bytes) live\n";
  if (platform_.BadFrees() != 0) out << "blocks freed that were not live: " << platform_.BadFrees() << "\n";
  if (values_.LiveValues() != 0) out << "host values not released: " << values_.LiveValues() << "\n";
  if (values_.InterfaceReferences() != 0)
    out << "value interface references held: " << values_.InterfaceReferences() << "\n";
  // After a failed load there is no module to ask, hence the null test first.
  if (module_ != nullptr && module_->canUnloadNow() != kOk) out << "the module still has live interfaces\n";
  return out.str();
}

}  // namespace tessera::host
