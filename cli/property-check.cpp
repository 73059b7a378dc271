#include "cli/property-check.h"

#include "cli/suggestions.h"
#include "host/lingo-value.h"

namespace tessera::cli {
namespace {

using host::LingoKind;
using host::LingoValue;

// What the host can turn a Lingo value into, by the type a property reads: integers take
// floats (rounded) and floats take integers; the others take only their own kind.
bool Converts(const LingoValue& value, const std::string& type) {
  const LingoKind kind = value.kind();
  if (type == "integer" || type == "float") return kind == LingoKind::kInteger || kind == LingoKind::kFloat;
  if (type == "symbol") return kind == LingoKind::kSymbol;
  if (type == "point") return kind == LingoKind::kPoint;
  if (type == "propList") return kind == LingoKind::kPropList;
  return true;
}

std::string Article(const std::string& type) {
  const std::string word = type == "propList" ? "property list" : type;
  return (word[0] == 'i' ? "an " : "a ") + word;
}

std::string KindName(const LingoValue& value) {
  switch (value.kind()) {
    case LingoKind::kInteger: return "the integer";
    case LingoKind::kFloat: return "the float";
    case LingoKind::kSymbol: return "the symbol";
    case LingoKind::kString: return "the string";
    case LingoKind::kPoint: return "the point";
    case LingoKind::kRect: return "the rectangle";
    case LingoKind::kList: return "the list";
    case LingoKind::kPropList: return "the property list";
  }
  return "the value";
}

std::vector<std::string> PropertyNames(const PropertySheet& sheet) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < sheet.propertyCount; ++i) names.push_back(sheet.properties[i].name);
  return names;
}

std::string SymbolList(const std::vector<std::string>& symbols) {
  std::string text;
  for (const std::string& s : symbols) text += (text.empty() ? "#" : ", #") + s;
  return text;
}

}  // namespace

std::vector<std::string> CheckProperties(const PropertySheet& sheet, const LingoValue& props) {
  std::vector<std::string> findings;
  const host::LingoPropList* entries = props.As<host::LingoPropList>();
  if (entries == nullptr) return findings;
  const std::string effect = sheet.effect;
  std::vector<const PropertyDescription*> given;
  for (const host::LingoProp& entry : *entries) {
    const host::LingoSymbol* key = entry.key.As<host::LingoSymbol>();
    if (key == nullptr) {
      // The host looks properties up by symbol: a string or number key is never found.
      const std::string text = host::ToLingo(entry.key);
      std::string hint = entry.key.kind() == LingoKind::kString
                             ? DidYouMean(*entry.key.As<std::string>(), PropertyNames(sheet), "#")
                             : "";
      if (hint.empty()) hint = " (property names are symbols such as #" + std::string(sheet.properties[0].name) + ")";
      findings.push_back(text + " is not a property of " + effect + hint);
      continue;
    }
    const PropertyDescription* property = FindProperty(sheet, key->name);
    if (property == nullptr) {
      std::string hint = DidYouMean(key->name, PropertyNames(sheet), "#");
      if (hint.empty()) hint = " (tessera params " + effect + " lists them)";
      findings.push_back("#" + key->name + " is not a property of " + effect + hint);
      continue;
    }
    bool twice = false;
    for (const PropertyDescription* p : given) twice = twice || p == property;
    if (twice) {
      findings.push_back("#" + std::string(property->name) + " is given twice; the first value is used");
      continue;
    }
    given.push_back(property);
    if (property->noEffect) continue;
    const std::string type = ReadType(*property);
    if (!Converts(entry.value, type)) {
      findings.push_back("#" + std::string(property->name) + " takes " + Article(type) + ", not " +
                         KindName(entry.value) + " " + host::ToLingo(entry.value) + "; " + effect +
                         " ignores it");
      continue;
    }
    const std::vector<std::string> symbols = SymbolsOf(*property);
    if (const host::LingoSymbol* symbol = entry.value.As<host::LingoSymbol>(); symbol != nullptr && !symbols.empty()) {
      bool known = false;
      for (const std::string& s : symbols) known = known || host::SameSymbol(s, symbol->name);
      if (!known) {
        std::string hint = DidYouMean(symbol->name, symbols, "#");
        if (hint.empty()) hint = " (" + SymbolList(symbols) + ")";
        findings.push_back("#" + symbol->name + " is not a value of #" + property->name + " for " + effect + hint);
      }
    }
  }
  return findings;
}

std::vector<std::string> CheckCall(const PropertySheet& sheet, const host::LingoCall& call) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < sheet.functionCount; ++i) {
    if (host::SameSymbol(sheet.functions[i].name, call.name)) return {};
    names.push_back(sheet.functions[i].name);
  }
  // Without a near name the effect's own answer (no such function) says all there is.
  const std::string hint = DidYouMean(call.name, names);
  if (hint.empty()) return {};
  return {call.name + " is not a function of " + std::string(sheet.effect) + hint};
}

std::vector<std::string> CheckAction(const PropertySheet& sheet, const host::FrameAction& action) {
  if (action.kind == host::FrameAction::Kind::kProps) return CheckProperties(sheet, action.props);
  if (action.kind == host::FrameAction::Kind::kCall) return CheckCall(sheet, action.call);
  return {};
}

}  // namespace tessera::cli
