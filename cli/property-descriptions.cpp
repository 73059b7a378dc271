#include "cli/property-descriptions.h"

#include "host/lingo-value.h"

namespace tessera::cli {

const PropertySheet* FindPropertySheet(std::string_view effect) {
  std::size_t count = 0;
  const PropertySheet* sheets = PropertySheets(&count);
  for (std::size_t i = 0; i < count; ++i)
    if (host::SameSymbol(sheets[i].effect, effect)) return &sheets[i];
  return nullptr;
}

const PropertyDescription* FindProperty(const PropertySheet& sheet, std::string_view name) {
  for (std::size_t i = 0; i < sheet.propertyCount; ++i)
    if (host::SameSymbol(sheet.properties[i].name, name)) return &sheet.properties[i];
  return nullptr;
}

std::string ReadType(const PropertyDescription& property) {
  return *property.reads != '\0' ? property.reads : property.type;
}

std::vector<std::string> SymbolsOf(const PropertyDescription& property) {
  std::vector<std::string> symbols;
  std::string_view rest = property.symbols;
  while (!rest.empty()) {
    const std::size_t bar = rest.find('|');
    symbols.emplace_back(rest.substr(0, bar));
    if (bar == std::string_view::npos) break;
    rest.remove_prefix(bar + 1);
  }
  return symbols;
}

}  // namespace tessera::cli
