// `tessera list`, `tessera params EFFECT` and `tessera help EFFECT`: what the module
// registers and what each effect says about itself. Lines are tab-separated fields.
#pragma once

#include <array>
#include <iosfwd>
#include <string>
#include <vector>

namespace tessera::cli {

// symbol, display name, set name, "yes" or "no" for changes alpha; registry order. A header
// line names the fields when standard output is a terminal or --header is given.
int RunList(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// row (from 0), Lingo name, id, type; then range, default and meaning from the property
// descriptions; table order. A row without a name or description shows "-".
int RunParams(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The effect's help text with its carriage returns as line ends.
int RunEffectHelp(const std::string& effect, std::ostream& out, std::ostream& err);

// The tool's version, the module it loads and the module's own version.
int RunVersion(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

struct PropertyDescription;
// The range as the help words it, with the unit: "any (degrees)".
std::string RangeText(const PropertyDescription& property);

struct PropertySheet;
// Range (with the unit), default and meaning of a parameter row's property, each "-" when
// the row has no name or no description.
std::array<std::string, 3> DescribedFields(const PropertySheet* sheet, const std::string& name);

// The name of a parameter type code ("integer", "symbol", ...), or the number.
std::string TypeName(std::int32_t type);

}  // namespace tessera::cli
