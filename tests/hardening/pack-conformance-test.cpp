// The whole pack through the entry points: the class table with its ten classes, the 21
// class information entries, every class form and interface, every registry entry and key,
// and each effect's names and help text. These tests skip, naming what is missing, until
// all nine effects are registered.
#include <gtest/gtest.h>

#include <sstream>

#include "host/registry.h"
#include "tests/hardening/hardening-fixture.h"
#include "tests/hardening/help-resource.h"

namespace tessera::testing {
namespace {

class PackConformanceTest : public HardeningTest {
 protected:
  void SetUp() override {
    HardeningTest::SetUp();
    const std::string missing = Missing();
    // A skip raised in SetUp keeps the test body from running, so the tests below may count on the
    // whole pack being registered.
    if (!missing.empty()) GTEST_SKIP() << "the pack is not complete yet; missing: " << missing;
  }

  // Every class in class-table order, the registration class first.
  struct ClassRow {
    Guid classId;
    Guid interfaceId;
    std::uint32_t win32Size;
  };
  // The order matters to the callers: row i stands for entries 2i and 2i + 1 of the class
  // information table.
  static std::vector<ClassRow> Classes() {
    std::vector<ClassRow> rows = {{kRegistrationClassId, kRegistrationInterfaceId, kRegistrationWin32Size}};
    for (const ExpectedEffect& e : ExpectedPack()) rows.push_back({e.classId, kEffectInterfaceId, e.win32Size});
    return rows;
  }
};

// A label for traces and messages, built from the first three fields only; the comparisons
// themselves go through SameGuid.
std::string Hex(const Guid& g) {
  std::ostringstream out;
  out << std::hex << g.data1 << "-" << g.data2 << "-" << g.data3;
  return out.str();
}

TEST_F(PackConformanceTest, ClassInfoHoldsTwentyOneEntriesInClassTableOrder) {
  ClassInfoEntry* table = nullptr;
  host::CountingAllocator& a = host.PlatformAllocator();
  const std::int64_t bytes = a.LiveBytes();
  ASSERT_EQ(host.Module().getClassInfo(a.Interface(), &table), kOk);
  // Ten classes at two entries each and one closing entry make 21, so 840 bytes. The exact
  // difference also shows that the call leaves no other block alive.
  EXPECT_EQ(a.LiveBytes() - bytes, 21 * 40) << "(count + 1) * 40 bytes";
  const std::vector<ClassRow> classes = Classes();
  ASSERT_EQ(classes.size(), 10u);
  for (std::size_t i = 0; i < classes.size(); ++i) {
    SCOPED_TRACE(Hex(classes[i].classId));
    // The entry for the unknown interface comes first, then the one for the class's own interface:
    // class 9 fills table[18] and table[19], which leaves table[20] for the zero entry.
    const ClassInfoEntry& generic = table[2 * i];
    const ClassInfoEntry& own = table[2 * i + 1];
    EXPECT_TRUE(SameGuid(generic.classId, classes[i].classId));
    EXPECT_TRUE(SameGuid(generic.interfaceId, kUnknownInterfaceId));
    EXPECT_TRUE(SameGuid(own.classId, classes[i].classId));
    EXPECT_TRUE(SameGuid(own.interfaceId, classes[i].interfaceId));
    for (const ClassInfoEntry* e : {&generic, &own}) {
      EXPECT_EQ(e->classVersion, 1);
      EXPECT_EQ(e->interfaceVersion, 1);
    }
  }
  const Guid zero{};
  EXPECT_TRUE(SameGuid(table[20].classId, zero));
  EXPECT_TRUE(SameGuid(table[20].interfaceId, zero));
  // The table belongs to the caller, who frees it through the allocator passed in.
  a.Interface()->ops->Free(a.Interface(), table);
}

TEST_F(PackConformanceTest, EveryClassFormAndInterfaceIsAnsweredAndNoOther) {
  const std::vector<ClassRow> classes = Classes();
  for (const ClassRow& row : classes) {
    SCOPED_TRACE(Hex(row.classId));
    std::uint32_t size = 0;
    CreateFunction create = nullptr;
    DestroyFunction destroy = nullptr;
    ASSERT_EQ(host.Module().getClassForm(&row.classId, &size, &create, &destroy), kOk);
    ASSERT_NE(create, nullptr);
    ASSERT_NE(destroy, nullptr);
#if defined(_WIN32)
    EXPECT_EQ(size, row.win32Size);
#else
    // The expected sizes are those of the Windows build; elsewhere the instance must at least have
    // room for the header written below.
    EXPECT_GE(size, sizeof(InstanceHeader));
#endif
    // An instance as the platform makes it; each interface identifier of the table asked of it.
    std::vector<std::uint64_t> memory(size / 8 + 2, 0);
    host::InstanceCallback callback(host.Values());
    auto* header = reinterpret_cast<InstanceHeader*>(memory.data());
    header->callback = callback.Interface();
    header->allocator = host.PlatformAllocator().Interface();
    ASSERT_EQ(create(memory.data()), kOk);
    // Every class refuses the interface it does not answer (asked of this instance's memory,
    // which the module cannot tell apart); this class answers its own.
    for (const ClassRow& other : classes) {
      // The refused identifier is one the module does know, only not for this class: effects are
      // asked for the registration interface, the registration class for the effect interface.
      const Guid& wrong = SameGuid(other.interfaceId, kEffectInterfaceId) ? kRegistrationInterfaceId : kEffectInterfaceId;
      void* out = reinterpret_cast<void*>(1);
      EXPECT_EQ(host.Module().getInterface(memory.data(), &other.classId, &wrong, &out), kErrNoInterface)
          << "class " << Hex(other.classId);
    }
    void* out = nullptr;
    ASSERT_EQ(host.Module().getInterface(memory.data(), &row.classId, &row.interfaceId, &out), kOk);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(host.Module().canUnloadNow(), kErrInterfacesAlive);
    // A count of exactly 3 also shows that the refused requests above kept no reference.
    EXPECT_EQ(callback.References(), 3) << "the platform's and two of the interface's";
    auto* object = static_cast<RegistrationInterface*>(out);  // both begin with the three slots
    // Dropping the last reference gives back both callback references, 3 to 1, and unloading is
    // then allowed although the instance still exists: the module counts interfaces, not
    // instances. The instance is destroyed last, once no interface belongs to it.
    EXPECT_EQ(object->ops->object.Release(object), 0u);
    EXPECT_EQ(callback.References(), 1);
    EXPECT_EQ(host.Module().canUnloadNow(), kOk);
    EXPECT_EQ(destroy(memory.data()), kOk);
  }
  const Guid unknown = {0x0badf00d, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  std::uint32_t size = 0;
  CreateFunction create = nullptr;
  DestroyFunction destroy = nullptr;
  EXPECT_EQ(host.Module().getClassForm(&unknown, &size, &create, &destroy), kErrNoClass);
  EXPECT_EQ(host.Module().getClassObject(nullptr, nullptr, nullptr), kErrNoClass);
}

TEST_F(PackConformanceTest, TheRegistrationClassCreatesAndDestroysNothing) {
  std::uint32_t size = 0;
  CreateFunction create = nullptr;
  DestroyFunction destroy = nullptr;
  ASSERT_EQ(host.Module().getClassForm(&kRegistrationClassId, &size, &create, &destroy), kOk);
  // The pattern fills the header too, so neither function is given a usable callback or allocator,
  // and the 8 bytes past the size show a write just beyond the instance.
  std::vector<std::uint8_t> memory(size + 8, 0x3c);
  const std::vector<std::uint8_t> before = memory;
  const std::int64_t allocations = host.PlatformAllocator().Allocations();
  EXPECT_EQ(create(memory.data()), kOk);
  EXPECT_EQ(destroy(memory.data()), kOk);
  EXPECT_EQ(memory, before);
  EXPECT_EQ(host.PlatformAllocator().Allocations(), allocations);
}

// Entries and values are compared by index, so a changed order fails just as a wrong value does.
// Both sizes are asserted first to keep the indices in range.
TEST_F(PackConformanceTest, RegisterWritesEveryEntryAndKeyInOrder) {
  host::Registry registry;
  ASSERT_EQ(host.Register(registry), kOk);
  const auto& pack = ExpectedPack();
  ASSERT_EQ(registry.Entries().size(), pack.size());
  for (std::size_t i = 0; i < pack.size(); ++i) {
    const ExpectedEffect& e = pack[i];
    const host::RegistryEntry& entry = *registry.Entries()[i];
    SCOPED_TRACE(e.className);
    EXPECT_TRUE(SameGuid(entry.classId, e.classId));
    EXPECT_TRUE(SameGuid(entry.interfaceId, kEffectInterfaceId));
    ASSERT_EQ(entry.values.size(), e.registry.size());
    for (std::size_t k = 0; k < e.registry.size(); ++k) {
      const ExpectedKey& want = e.registry[k];
      const host::RegistryValue& got = entry.values[k];
      EXPECT_EQ(got.key, want.key);
      EXPECT_EQ(got.type, want.type) << want.key;
      EXPECT_EQ(got.size, want.type == kRegistryBoolean ? 1 : 0) << want.key;
      if (want.type == kRegistryString) {
        EXPECT_EQ(got.text, want.text) << want.key;
      } else {
        EXPECT_EQ(got.integer, want.integer) << want.key;
      }
    }
  }
}

TEST_F(PackConformanceTest, EveryEffectAnswersItsOwnNamesAndHelpText) {
  for (const ExpectedEffect& e : ExpectedPack()) {
    SCOPED_TRACE(e.className);
    ErrorCode error = kOk;
    auto fx = host.Create(e.classId, &error);
    ASSERT_EQ(error, kOk);
    EXPECT_TRUE(host::SameSymbol(fx->Symbol(), e.symbol));
    EXPECT_EQ(fx->DisplayName(), e.displayName);
    EXPECT_EQ(fx->SetName(), "Tessera Set 1");
    bool present = false;
    EXPECT_TRUE(IsHelpOf(fx->HelpText(&present), HelpResource(e.helpTextId)));
    EXPECT_TRUE(present);
  }
}

}  // namespace
}  // namespace tessera::testing
