// The property descriptions (resources/help/EFFECT.json, compiled into the tool) held to
// what they describe: the module's parameter tables, read through the entry points, and the
// help texts the module serves. A property added to a table and not described fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <set>
#include <string>

#include "cli/property-descriptions.h"
#include "host/host.h"
#include "tests/cli/tool-runner.h"

namespace tessera::testing {
namespace {

using cli::PropertyDescription;
using cli::PropertySheet;

class Descriptions : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(host.Loaded()) << host.LoadError(); }

  std::string Help(const std::string& effect) {
    const ToolRun run = RunTessera({"help", effect}, folder.Path());
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
  }

  host::Host host;
  ScratchFolder folder;
};

// The published type names of the descriptions, by the table's type codes.
std::string DescribedType(std::int32_t code) {
  switch (code) {
    case kValueInteger: return "integer";
    case kValueFloat: return "float";
    case kValueSymbol: return "symbol";
    case kValuePoint: return "point";
    case kValuePropList: return "propList";
  }
  return std::to_string(code);
}

TEST_F(Descriptions, EveryNamedRowOfEveryTableIsDescribedInOrder) {
  std::set<std::string> described;
  for (const host::EffectDescription& e : host.Effects()) {
    const PropertySheet* sheet = cli::FindPropertySheet(e.symbol);
    ASSERT_NE(sheet, nullptr) << e.symbol << " has no description (resources/help/" << e.symbol << ".json)";
    described.insert(sheet->effect);
    std::unique_ptr<host::EffectInstance> effect = host.CreateEffect(e.symbol);
    ASSERT_NE(effect, nullptr);
    ParamEntry* table = nullptr;
    std::int32_t count = 0;
    ASSERT_EQ(effect->Ops().GetParamTable(effect->Interface(), &table, &count, host.Services()), kOk);
    std::size_t next = 0;
    for (std::int32_t row = 0; row < count; ++row) {
      if (table[row].symbol == 0) continue;  // an empty row publishes nothing
      const std::string name = host.Values().NameOf(table[row].symbol);
      ASSERT_LT(next, sheet->propertyCount) << e.symbol << ": #" << name << " (row " << row << ") is not described";
      const PropertyDescription& p = sheet->properties[next++];
      EXPECT_EQ(p.name, name) << e.symbol << " row " << row;
      EXPECT_EQ(p.row, row) << e.symbol << " #" << name;
      EXPECT_EQ(p.id, table[row].id) << e.symbol << " #" << name;
      EXPECT_EQ(p.type, DescribedType(table[row].type)) << e.symbol << " #" << name;
    }
    EXPECT_EQ(next, sheet->propertyCount) << e.symbol << ": described properties the table does not have";
  }
  std::size_t sheets = 0;
  cli::PropertySheets(&sheets);
  EXPECT_EQ(described.size(), sheets) << "a description for an effect the module does not register";
}

// Bounds, defaults and symbols agree with each other, so that a control built from them
// starts inside its range on a value the effect takes.
TEST_F(Descriptions, DefaultsLieInTheirBoundsAndSymbols) {
  std::size_t count = 0;
  const PropertySheet* sheets = cli::PropertySheets(&count);
  for (std::size_t s = 0; s < count; ++s)
    for (std::size_t i = 0; i < sheets[s].propertyCount; ++i) {
      const PropertyDescription& p = sheets[s].properties[i];
      const std::string where = std::string(sheets[s].effect) + " #" + p.name;
      const std::string fallback = p.defaultValue;
      if (p.hasMin && p.hasMax) {
        EXPECT_LE(p.min, p.max) << where;
      }
      if (fallback.empty()) continue;
      if (cli::ReadType(p) == "integer") {
        const long long value = std::stoll(fallback);
        if (p.hasMin) {
          EXPECT_GE(value, p.min) << where;
        }
        if (p.hasMax) {
          EXPECT_LE(value, p.max) << where;
        }
      }
      if (std::string(p.type) == "symbol") {
        ASSERT_EQ(fallback[0], '#') << where;
        const std::vector<std::string> symbols = cli::SymbolsOf(p);
        EXPECT_NE(std::find(symbols.begin(), symbols.end(), fallback.substr(1)), symbols.end()) << where;
      }
      if (std::string(p.type) == "point") {
        EXPECT_EQ(fallback.rfind("point(", 0), 0u) << where;
      }
    }
}

// The help text's table, written by the build from the descriptions, lists every property
// that does something with the type read and its default; the others are named as having
// no effect; every function is written as an author calls it, Name(sprite, #effect, ...).
TEST_F(Descriptions, HelpTextsAgreeWithTheDescriptions) {
  const std::regex tableRow(R"(^  #([A-Za-z]+) +(integer|float|symbol|point) +(point\([^)]*\)|\S+) )");
  for (const host::EffectDescription& e : host.Effects()) {
    const PropertySheet* sheet = cli::FindPropertySheet(e.symbol);
    ASSERT_NE(sheet, nullptr) << e.symbol;
    const std::string help = Help(e.symbol);
    std::vector<std::string> listed;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
      std::smatch m;
      if (!std::regex_search(line, m, tableRow)) continue;
      const PropertyDescription* p = cli::FindProperty(*sheet, m[1].str());
      ASSERT_NE(p, nullptr) << e.symbol << ": the help lists #" << m[1] << ", which is not described";
      EXPECT_EQ(cli::ReadType(*p), m[2].str()) << e.symbol << " #" << p->name;
      EXPECT_EQ(*p->defaultValue != '\0' ? p->defaultValue : "none", m[3].str()) << e.symbol << " #" << p->name;
      EXPECT_FALSE(p->noEffect) << e.symbol << " #" << p->name << " has no effect but is in the table";
      listed.push_back(p->name);
    }
    std::vector<std::string> want;
    for (std::size_t i = 0; i < sheet->propertyCount; ++i) {
      const PropertyDescription& p = sheet->properties[i];
      if (!p.noEffect) want.push_back(p.name);
      if (p.noEffect) {
        EXPECT_NE(help.find(std::string("#") + p.name), std::string::npos) << e.symbol << ": #" << p.name
                                                                          << " is not mentioned";
      }
    }
    EXPECT_EQ(listed, want) << e.symbol << ": the help's table is not the described properties in table order";
    for (std::size_t i = 0; i < sheet->functionCount; ++i) {
      const std::string call = std::string(sheet->functions[i].name) + "(sprite, #" + sheet->effect;
      EXPECT_NE(help.find(call), std::string::npos) << e.symbol << ": the help does not show " << call;
    }
  }
}

}  // namespace
}  // namespace tessera::testing
