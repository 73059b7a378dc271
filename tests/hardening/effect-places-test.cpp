// Every effect the module registers appears in every place the pack lists its effects: the
// class table, its help text (answered, and a file of its own named by the resource list),
// its property description, the tool's showcases and the hardening suite's pack table. An
// effect added to the module and forgotten in one of them fails here, naming the place.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "cli/showcases.h"
#include "tests/hardening/hardening-fixture.h"
#include "tests/hardening/help-resource.h"

namespace tessera::testing {
namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

class EffectPlacesTest : public HardeningTest {
 protected:
  // The class identifiers DllGetClassInfo lists with the effect interface.
  std::vector<Guid> EffectClasses() {
    ClassInfoEntry* table = nullptr;
    host::CountingAllocator& a = host.PlatformAllocator();
    std::vector<Guid> classes;
    EXPECT_EQ(host.Module().getClassInfo(a.Interface(), &table), kOk);
    if (table == nullptr) return classes;
    const Guid zero{};
    for (const ClassInfoEntry* e = table; !SameGuid(e->classId, zero); ++e)
      if (SameGuid(e->interfaceId, kEffectInterfaceId)) classes.push_back(e->classId);
    a.Interface()->ops->Free(a.Interface(), table);
    return classes;
  }
};

// What a place knows of one registered effect.
struct Effect {
  const host::EffectDescription& description;
  std::string symbol;    // the instance's own, lower case: the name of its files
  std::string help;      // as the instance answers it
  bool helpPresent;
  const std::vector<Guid>& classes;
};

struct Place {
  const char* name;
  std::function<bool(const Effect&)> holds;
};

const Place kPlaces[] = {
    {"the class table (module/class-table.cpp) with the effect interface",
     [](const Effect& e) {
       for (const Guid& g : e.classes)
         if (SameGuid(g, e.description.classId)) return true;
       return false;
     }},
    {"a help text answered by the instance",
     [](const Effect& e) { return e.helpPresent && !e.help.empty(); }},
    {"its own help file, resources/help/<symbol>.txt",
     [](const Effect& e) { return SourceFileExists("resources/help/" + e.symbol + ".txt"); }},
    {"the help-text row of resources/CMakeLists.txt naming that file",
     [](const Effect& e) { return bool(IsHelpOf(e.help, HelpFileAsCarried("resources/help/" + e.symbol + ".txt"))); }},
    {"its property description, resources/help/<symbol>.json",
     [](const Effect& e) { return SourceFileExists("resources/help/" + e.symbol + ".json"); }},
    {"the tool's showcases (cli/showcases.cpp)",
     [](const Effect& e) {
       for (const cli::Showcase& s : cli::Showcases())
         if (host::SameSymbol(s.symbol, e.description.symbol)) return true;
       return false;
     }},
    {"the hardening pack table (tests/hardening/pack-table.h)",
     [](const Effect& e) { return ExpectedFor(e.description.symbol) != nullptr; }},
};

TEST_F(EffectPlacesTest, EveryRegisteredEffectIsInEveryPlace) {
  const std::vector<Guid> classes = EffectClasses();
  ASSERT_FALSE(host.Effects().empty()) << "the module registers no effect";
  for (const host::EffectDescription& d : host.Effects()) {
    ErrorCode error = kOk;
    auto fx = host.Create(d.classId, &error);
    EXPECT_EQ(error, kOk) << "creating " << d.symbol;
    bool present = false;
    const std::string help = fx != nullptr ? fx->HelpText(&present) : "";
    const Effect effect{d, Lower(fx != nullptr ? fx->Symbol() : d.symbol), help, present, classes};
    for (const Place& place : kPlaces)
      EXPECT_TRUE(place.holds(effect)) << d.symbol << " is missing from " << place.name;
  }
}

}  // namespace
}  // namespace tessera::testing
