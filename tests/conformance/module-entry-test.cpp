// The entry points, the class information table and the interface count.
#include <gtest/gtest.h>

#include "interface/identifiers.h"
#include "tests/support/module-fixture.h"

namespace tessera::testing {
namespace {

using ModuleEntryTest = ModuleTest;

// Calls the module's entry points directly and checks the error codes, allocations and reference
// counts they give back. Class lookup comes first: getClassInfo fills a table, and getClassForm
// answers a class id with a size, a create and a destroy function, which later tests use to build
// an instance in memory of their own. Tests on live instances then follow two kinds of count, the
// interface object's own and the one on the instance's callback, and ask canUnloadNow whether an
// interface is still held. Failures are injected after the setup calls have succeeded, so that
// they meet just the call under test.
TEST_F(ModuleEntryTest, ClassInfoListsEveryClassTwiceAndEndsWithZeros) {
  ClassInfoEntry* table = nullptr;
  ASSERT_EQ(host.Module().getClassInfo(host.PlatformAllocator().Interface(), &table), kOk);
  // Registration first, then RGB: each with the generic interface, then its own.
  EXPECT_TRUE(SameGuid(table[0].classId, kRegistrationClassId));
  EXPECT_TRUE(SameGuid(table[0].interfaceId, kUnknownInterfaceId));
  EXPECT_TRUE(SameGuid(table[1].interfaceId, kRegistrationInterfaceId));
  EXPECT_TRUE(SameGuid(table[2].classId, kRGBEffectClassId));
  EXPECT_TRUE(SameGuid(table[2].interfaceId, kUnknownInterfaceId));
  EXPECT_TRUE(SameGuid(table[3].classId, kRGBEffectClassId));
  EXPECT_TRUE(SameGuid(table[3].interfaceId, kEffectInterfaceId));
  for (int i = 0; table[i].classId.data1 != 0 || table[i].interfaceId.data1 != 0; ++i) {
    EXPECT_EQ(table[i].classVersion, 1);
    EXPECT_EQ(table[i].interfaceVersion, 1);
  }
  HostAllocator* a = host.PlatformAllocator().Interface();
  a->ops->Free(a, table);

  const auto entries = host.ClassInfo();
  ASSERT_EQ(entries.size() % 2, 0u);
  EXPECT_EQ(host.PlatformAllocator().LiveBlocks(), 0);
}

TEST_F(ModuleEntryTest, ClassInfoAllocatesEntriesPlusTerminator) {
  // The whole table is one allocation, so one request is counted here and failing a single request
  // below is enough to lose the table.
  const std::int64_t before = host.PlatformAllocator().Allocations();
  const auto entries = host.ClassInfo();
  EXPECT_EQ(host.PlatformAllocator().Allocations(), before + 1);
  host.PlatformAllocator().FailAllocation(1);
  ErrorCode error = kOk;
  EXPECT_TRUE(host.ClassInfo(&error).empty());
  EXPECT_EQ(error, kErrOutOfMemory);
  EXPECT_FALSE(entries.empty());
}

TEST_F(ModuleEntryTest, ClassFormAnswersKnownClassesOnly) {
  std::uint32_t size = 0;
  CreateFunction create = nullptr;
  DestroyFunction destroy = nullptr;
  EXPECT_EQ(host.Module().getClassForm(&kRGBEffectClassId, &size, &create, &destroy), kOk);
  EXPECT_NE(create, nullptr);
  EXPECT_NE(destroy, nullptr);
#if defined(_WIN32)
  // The exact instance size is pinned on Windows alone; elsewhere the instance just has to be
  // larger than the header it begins with.
  EXPECT_EQ(size, 128u);
#else
  EXPECT_GT(size, sizeof(InstanceHeader));
#endif
  const Guid unknown = {0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  EXPECT_EQ(host.Module().getClassForm(&unknown, &size, &create, &destroy), kErrNoClass);
  EXPECT_EQ(host.Module().getClassObject(nullptr, nullptr, nullptr), kErrNoClass);
}

TEST_F(ModuleEntryTest, InterfaceOfAnotherClassIsRefused) {
  ErrorCode error = kOk;
  auto rgb = host.Create(kRGBEffectClassId, &error);
  ASSERT_EQ(error, kOk);
  void* out = reinterpret_cast<void*>(1);
  // The interface id is a real one, but it belongs to the registration class: the class and
  // interface ids must match as a pair.
  EXPECT_EQ(host.Module().getInterface(rgb->Memory(), &kRGBEffectClassId, &kRegistrationInterfaceId, &out),
            kErrNoInterface);
  const Guid unknown = {0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  // An unknown class also gives kErrNoInterface here, whereas getClassForm answers kErrNoClass for
  // the same id.
  EXPECT_EQ(host.Module().getInterface(rgb->Memory(), &unknown, &kEffectInterfaceId, &out), kErrNoInterface);
}

TEST_F(ModuleEntryTest, CanUnloadOnlyWhenEveryInterfaceIsReleased) {
  EXPECT_EQ(host.Module().canUnloadNow(), kOk);
  {
    // The inner scope ends the instance's life, and with it the last interface, before
    // canUnloadNow is asked again.
    auto rgb = host.CreateEffect("rgb");
    ASSERT_NE(rgb, nullptr);
    EXPECT_EQ(host.Module().canUnloadNow(), kErrInterfacesAlive);
    // A second interface through QueryInterface, then both released.
    void* second = nullptr;
    ASSERT_EQ(rgb->Ops().object.QueryInterface(rgb->Interface(), &kEffectInterfaceId, &second), kOk);
    auto* fx = static_cast<EffectInterface*>(second);
    // The interface from QueryInterface has a count of its own: it starts at 1 although rgb still
    // holds its first interface, and reaches 0 while that one keeps the module loaded.
    EXPECT_EQ(fx->ops->object.AddRef(fx), 2u);
    EXPECT_EQ(fx->ops->object.Release(fx), 1u);
    EXPECT_EQ(fx->ops->object.Release(fx), 0u);
    EXPECT_EQ(host.Module().canUnloadNow(), kErrInterfacesAlive);
  }
  EXPECT_EQ(host.Module().canUnloadNow(), kOk);
}

TEST_F(ModuleEntryTest, InterfacesHoldReferencesOnTheirInstance) {
  auto rgb = host.CreateEffect("rgb");
  ASSERT_NE(rgb, nullptr);
  // The platform's own reference, plus two held by the live interface object.
  EXPECT_EQ(rgb->Callback().References(), 3);
  EffectInterface* fx = rgb->Interface();
  // A reference on the interface is passed on to the instance, so the callback's count moves from
  // 3 to 4 and back with it.
  fx->ops->object.AddRef(fx);
  EXPECT_EQ(rgb->Callback().References(), 4);
  fx->ops->object.Release(fx);
  EXPECT_EQ(rgb->Callback().References(), 3);
}

TEST_F(ModuleEntryTest, InterfaceAllocationFailureHandsOutNone) {
  std::uint32_t size = 0;
  CreateFunction create = nullptr;
  DestroyFunction destroy = nullptr;
  ASSERT_EQ(host.Module().getClassForm(&kRGBEffectClassId, &size, &create, &destroy), kOk);
  // Words of 64 bits keep the instance aligned, and the added one covers a size that 8 does not
  // divide: 128 bytes give 17 words, 136 bytes.
  auto memory = std::make_unique<std::uint64_t[]>(size / 8 + 1);
  host::InstanceCallback callback(host.Values());
  auto* header = reinterpret_cast<InstanceHeader*>(memory.get());
  // The callback and allocator must be in the header before create runs, since create takes
  // nothing but the memory.
  header->callback = callback.Interface();
  header->allocator = host.PlatformAllocator().Interface();
  ASSERT_EQ(create(memory.get()), kOk);
  host.PlatformAllocator().FailAllocation(1);
  // A non-null start value makes the null check below prove that the failed call wrote to out.
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(host.Module().getInterface(memory.get(), &kRGBEffectClassId, &kEffectInterfaceId, &out),
            kErrOutOfMemory);
  EXPECT_EQ(out, nullptr);
  // Just the platform's own reference is left, so the failed call kept none, and destroy still
  // succeeds.
  EXPECT_EQ(callback.References(), 1);
  EXPECT_EQ(destroy(memory.get()), kOk);
}

TEST_F(ModuleEntryTest, CreationFailsWithThePlatformsErrorWithoutValues) {
  std::uint32_t size = 0;
  CreateFunction create = nullptr;
  DestroyFunction destroy = nullptr;
  ASSERT_EQ(host.Module().getClassForm(&kRGBEffectClassId, &size, &create, &destroy), kOk);
  auto memory = std::make_unique<std::uint64_t[]>(size / 8 + 1);
  host::InstanceCallback callback(host.Values());
  // Create needs the value interface from the callback; when the callback refuses it, create
  // returns that error.
  callback.FailValueInterface(true);
  auto* header = reinterpret_cast<InstanceHeader*>(memory.get());
  header->callback = callback.Interface();
  header->allocator = host.PlatformAllocator().Interface();
  EXPECT_EQ(create(memory.get()), kErrNoInterface);
}

}  // namespace
}  // namespace tessera::testing
