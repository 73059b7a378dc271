// What each effect's properties and custom functions are, as resources/help/EFFECT.json
// describes them beside the effect's help text. The table is generated from those files
// when the build is configured (resources/property-descriptions.cmake), so the tool carries
// it and looks up no file at run time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessera::cli {

struct PropertyDescription {
  const char* name;          // the Lingo name without '#'
  std::int32_t id;
  std::int32_t row;          // its row in the effect's parameter table
  const char* type;          // the published type: integer, float, symbol, point, propList
  const char* reads;         // the type read when it differs from the published one, else ""
  const char* defaultValue;  // the creation value as Lingo text, "" when there is none
  bool hasMin;
  std::int64_t min;
  bool hasMax;
  std::int64_t max;
  const char* range;         // as the help text words it
  const char* symbols;       // the symbols a symbol property takes, '|'-separated, no '#'
  const char* unit;          // "" when none
  const char* meaning;
  bool noEffect;             // listed for the host, changes nothing
};

struct FunctionDescription {
  const char* name;
  const char* arguments;  // "x, y", optional ones in brackets: "[flag]"
  const char* returns;    // "" when the function answers nothing
  const char* meaning;
};

struct PropertySheet {
  const char* effect;
  const PropertyDescription* properties;
  std::size_t propertyCount;
  const FunctionDescription* functions;
  std::size_t functionCount;
};

// Every effect's sheet, generated.
const PropertySheet* PropertySheets(std::size_t* count);

// The sheet of the effect with this symbol (any case), or nullptr.
const PropertySheet* FindPropertySheet(std::string_view effect);

// The property of this name (any case, as Lingo symbols compare), or nullptr.
const PropertyDescription* FindProperty(const PropertySheet& sheet, std::string_view name);

// The type a value must have to be read: `reads` when given, else `type`.
std::string ReadType(const PropertyDescription& property);

std::vector<std::string> SymbolsOf(const PropertyDescription& property);

}  // namespace tessera::cli
