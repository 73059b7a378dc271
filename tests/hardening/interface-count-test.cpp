// DllCanUnloadNow and the module-wide interface count across seeded random sequences of
// instance creation and destruction, QueryInterface, AddRef and Release, on every class of
// the pack including the registration class, with each instance's references checked too.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "tests/hardening/hardening-fixture.h"

namespace tessera::testing {
namespace {

using InterfaceCountTest = HardeningTest;

// An interface object and the references the test holds on it.
struct Held {
  EffectInterface* object;
  // Mirrors the object's own count: a new object starts at 1, AddRef and Release must answer the
  // updated value, and an entry that reaches 0 leaves its list because the object must not be used
  // again.
  std::uint32_t references;
};

// The extras are raw pointers, so destroying an Instance releases none of them; the test gives
// their references back before the effect goes.
struct Instance {
  std::unique_ptr<host::EffectInstance> effect;
  std::vector<Held> extras;
};

// A registration class instance with its one interface, made as the platform makes it.
struct Registration {
  // Builds the instance in zeroed memory and fills in its header before create and getInterface,
  // so that the callback is in place when the interface takes its references on it.
  explicit Registration(host::Host& host) : callback(host.Values()) {
    std::uint32_t size = 0;
    CreateFunction create = nullptr;
    EXPECT_EQ(host.Module().getClassForm(&kRegistrationClassId, &size, &create, &destroy), kOk);
    // Words of 8 bytes keep the header aligned, and the rounding leaves spare room: a size of 20
    // gives 20 / 8 + 2 = 4 words, or 32 bytes.
    memory.assign(size / 8 + 2, 0);
    auto* header = reinterpret_cast<InstanceHeader*>(memory.data());
    header->callback = callback.Interface();
    header->allocator = host.PlatformAllocator().Interface();
    EXPECT_EQ(create(memory.data()), kOk);
    void* out = nullptr;
    EXPECT_EQ(host.Module().getInterface(memory.data(), &kRegistrationClassId, &kRegistrationInterfaceId, &out), kOk);
    object = static_cast<RegistrationInterface*>(out);
  }
  // The interface is released before its instance is destroyed, and the callback outlives both
  // because members go only after this body has run.
  ~Registration() {
    if (object != nullptr) object->ops->object.Release(object);
    destroy(memory.data());
  }
  host::InstanceCallback callback;
  std::vector<std::uint64_t> memory;
  DestroyFunction destroy = nullptr;
  RegistrationInterface* object = nullptr;
};

// A model of plain counts runs beside the module. The expected numbers are worked out afresh from
// it after each step, so a miscount shows at the step that caused it, and the fixed seeds make
// that step repeatable.
TEST_F(InterfaceCountTest, CanUnloadExactlyWhenNoInterfaceOfAnyClassIsAlive) {
  const auto pack = PackEffects();
  ASSERT_FALSE(pack.empty());
  for (std::uint32_t seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::vector<Instance> instances;
    std::vector<std::unique_ptr<Registration>> registrations;
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    for (int step = 0; step < 300; ++step) {
      switch (random() % 7) {
        case 0: {
          auto fx = host.Create(pack[pick(pack.size())].description.classId);
          ASSERT_NE(fx, nullptr);
          instances.push_back({std::move(fx), {}});
          break;
        }
        case 1:
          if (!instances.empty()) {
            Instance& i = instances[pick(instances.size())];
            for (Held& h : i.extras)
              for (; h.references > 0; --h.references) h.object->ops->object.Release(h.object);
            instances.erase(instances.begin() + static_cast<std::ptrdiff_t>(&i - instances.data()));
          }
          break;
        case 2:
          if (!instances.empty()) {
            Instance& i = instances[pick(instances.size())];
            EffectInterface* own = i.effect->Interface();
            void* out = nullptr;
            const Guid& id = random() % 2 ? kEffectInterfaceId : kUnknownInterfaceId;
            // Either identifier must yield a separate object with its own count of 1: it is
            // recorded as an extra and adds one live interface.
            ASSERT_EQ(own->ops->object.QueryInterface(own, &id, &out), kOk);
            i.extras.push_back({static_cast<EffectInterface*>(out), 1});
          }
          break;
        case 3:
        case 4:
          if (!instances.empty()) {
            Instance& i = instances[pick(instances.size())];
            // This leaves the switch, not the loop, so the checks below still run for a step that
            // did nothing.
            if (i.extras.empty()) break;
            Held& h = i.extras[pick(i.extras.size())];
            if (random() % 2) {
              EXPECT_EQ(h.object->ops->object.AddRef(h.object), h.references + 1);
              ++h.references;
            } else {
              EXPECT_EQ(h.object->ops->object.Release(h.object), h.references - 1);
              if (--h.references == 0) i.extras.erase(i.extras.begin() + (&h - i.extras.data()));
            }
          }
          break;
        case 5: registrations.push_back(std::make_unique<Registration>(host)); break;
        default:
          if (!registrations.empty()) registrations.erase(registrations.begin() + static_cast<std::ptrdiff_t>(pick(registrations.size())));
          break;
      }
      std::size_t live = registrations.size();
      for (const Instance& i : instances) {
        // Interface objects count here, however many references each has, while the callback sees
        // both. An instance with one extra held 3 times makes 2 live interfaces and 3 + 1 + 3 = 7
        // callback references.
        live += 1 + i.extras.size();
        std::int32_t references = 1 + 2;  // the platform's, and its own interface's two
        for (const Held& h : i.extras) references += 1 + static_cast<std::int32_t>(h.references);
        ASSERT_EQ(i.effect->Callback().References(), references) << "step " << step;
      }
      ASSERT_EQ(host.Module().canUnloadNow(), live > 0 ? kErrInterfacesAlive : kOk) << "step " << step;
    }
    for (Instance& i : instances)
      for (Held& h : i.extras)
        for (; h.references > 0; --h.references) h.object->ops->object.Release(h.object);
    instances.clear();
    registrations.clear();
    EXPECT_EQ(host.Module().canUnloadNow(), kOk);
    EXPECT_EQ(host.LeakReport(), "");
  }
}

}  // namespace
}  // namespace tessera::testing
