#include "cli/info-commands.h"

#include <array>

#include <ostream>

#include "host/module-loader.h"
#include "host/registry.h"

#include "cli/effect-errors.h"
#include "cli/effect-lookup.h"
#include "cli/property-descriptions.h"
#include "cli/terminal.h"
#include "cli/usage-error.h"

namespace tessera::cli {
namespace {

#ifndef TESSERA_VERSION
#define TESSERA_VERSION "unversioned"
#endif
constexpr const char* kToolVersion = TESSERA_VERSION;  // the project's version, from CMake
constexpr const char* kHeaderFlag = "--header";
constexpr const char* kModuleVersionKey = "My Version";  // the registry key the host engine reads

struct TypeRow {
  std::int32_t code;
  const char* name;
};
constexpr TypeRow kTypeNames[] = {
    {kValueVoid, "void"},   {kValueInteger, "integer"}, {kValueSymbol, "symbol"},
    {kValueString, "string"}, {kValueFloat, "float"},   {kValuePoint, "point"},
    {kValueRect, "rect"},   {kValuePropList, "property list"}, {kValueList, "list"},
};

// Throws before a command opens the host, so a mistyped command line never loads the module.
void ExpectArguments(const char* command, const std::vector<std::string>& args, std::size_t count,
                     const char* usage) {
  if (args.size() != count) throw UsageError(std::string(command) + ": usage: tessera " + usage);
}

}  // namespace

std::string RangeText(const PropertyDescription& p) {
  std::string text = p.range;
  if (*p.unit != '\0') text += std::string(" (") + p.unit + ")";
  return text;
}

std::array<std::string, 3> DescribedFields(const PropertySheet* sheet, const std::string& name) {
  const PropertyDescription* p = sheet != nullptr && !name.empty() ? FindProperty(*sheet, name) : nullptr;
  if (p == nullptr) return {"-", "-", "-"};
  return {RangeText(*p), *p->defaultValue != '\0' ? p->defaultValue : "none", p->noEffect ? "no effect" : p->meaning};
}

// A code outside the table comes back as its decimal number, so unknown types still show in the
// listing.
std::string TypeName(std::int32_t type) {
  for (const TypeRow& row : kTypeNames)
    if (row.code == type) return row.name;
  return std::to_string(type);
}

int RunList(const std::vector<std::string>& args, std::ostream& out, std::ostream&) {
  const bool header = args.size() == 1 && args[0] == kHeaderFlag;
  if (!header) ExpectArguments("list", args, 0, "list [--header]");
  std::unique_ptr<host::Host> host = OpenHost();
  // Scripts read the lines as they are; a person at a terminal gets the columns named.
  if (header || StandardOutputIsTerminal()) out << "symbol\tdisplay name\tset name\tchanges alpha\n";
  for (const host::EffectDescription& e : host->Effects())
    out << e.symbol << '\t' << e.displayName << '\t' << e.setName << '\t' << (e.changesAlpha ? "yes" : "no")
        << '\n';
  return kExitSuccess;
}

int RunParams(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  ExpectArguments("params", args, 1, "params EFFECT");
  std::unique_ptr<host::Host> host = OpenHost();
  std::unique_ptr<host::EffectInstance> effect = CreateInstance(*host, RequireEffect(*host, args[0]));
  ParamEntry* table = nullptr;
  std::int32_t count = 0;
  const ErrorCode error = effect->Ops().GetParamTable(effect->Interface(), &table, &count, host->Services());
  if (error != kOk) {
    err << "tessera: GetParamTable answered " << DescribeError(error) << "\n";
    return kExitEffectError;
  }
  const PropertySheet* sheet = FindPropertySheet(effect->Symbol());
  for (std::int32_t row = 0; row < count; ++row) {
    const std::string name = table[row].symbol != 0 ? host->Values().NameOf(table[row].symbol) : "";
    out << row << '\t' << (name.empty() ? "-" : name) << '\t' << table[row].id << '\t' << TypeName(table[row].type);
    for (const std::string& field : DescribedFields(sheet, name)) out << '\t' << field;
    out << '\n';
  }
  return kExitSuccess;
}

int RunEffectHelp(const std::string& name, std::ostream& out, std::ostream& err) {
  std::unique_ptr<host::Host> host = OpenHost();
  const host::EffectDescription& description = RequireEffect(*host, name);
  std::unique_ptr<host::EffectInstance> effect = CreateInstance(*host, description);
  bool present = false;
  std::string text = effect->HelpText(&present);
  // The flag, not the text, decides: help that is present but empty succeeds and prints nothing.
  if (!present) {
    err << "tessera: " << description.symbol << " has no help text\n";
    return kExitEffectError;
  }
  // Carriage returns used as line ends become newlines, so the text breaks properly on a terminal.
  for (char& c : text)
    if (c == '\r') c = '\n';
  out << text;
  // Ends the last line if the text does not; back() needs the check for empty text first.
  if (!text.empty() && text.back() != '\n') out << '\n';
  return kExitSuccess;
}

int RunVersion(const std::vector<std::string>& args, std::ostream& out, std::ostream&) {
  ExpectArguments("--version", args, 0, "--version");
  out << "tessera " << kToolVersion << "\n";
  const std::string path = host::DefaultModulePath();
  std::unique_ptr<host::Host> host = OpenHost();
  host::Registry registry;
  std::string version = "unknown";
  if (host->Register(registry) == kOk && !registry.Entries().empty())
    if (const host::RegistryValue* v = registry.Entries().front()->Find(kModuleVersionKey))
      version = std::to_string(v->integer);
  out << "module " << path << ": version " << version << ", " << host->Effects().size() << " effects\n";
  return kExitSuccess;
}

}  // namespace tessera::cli
