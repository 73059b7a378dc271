/*
 * Turns error codes and failed calls into text for messages. DescribeFailure puts the frame and
 * the call in front of what DescribeError makes of the code.
 */
#include "cli/effect-errors.h"

#include <cstdint>
#include <cstdio>

namespace tessera::cli {
namespace {

struct NamedError {
  ErrorCode code;
  const char* meaning;
};

// Searched from the top. Two codes share the text "wrong argument count"; the hexadecimal number
// in front tells them apart.
constexpr NamedError kNamedErrors[] = {
    {kErrOutOfMemory, "out of memory"},
    {kErrInterfacesAlive, "interfaces still alive"},
    {kErrNoInterface, "no such interface"},
    {kErrNoClass, "no such class"},
    {kErrBadArgument, "an argument does not convert"},
    {kErrPointArgument, "a point argument is missing or not a point"},
    {kErrRectArgument, "a rectangle argument is not a rectangle"},
    {kErrNoSuchFunction, "no such function"},
    {kErrArgumentCount, "wrong argument count"},
    {kErrArgumentCountOne, "wrong argument count"},
    {kErrNoPixels, "a view without pixel memory"},
};

}  // namespace

// The cast to 32 unsigned bits keeps the number at eight digits for negative codes too, so the ten
// characters and the terminator fit in hex.
std::string DescribeError(ErrorCode code) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08x", static_cast<unsigned>(static_cast<std::uint32_t>(code)));
  for (const NamedError& e : kNamedErrors)
    if (e.code == code) return std::string(hex) + " (" + e.meaning + ")";
  return hex;
}

// Adds the value of a field called "name" when it holds a string; a value of another type is
// passed over.
std::string DescribeFailure(const host::HostCall& call) {
  std::string what = call.call;
  for (const host::CallField& field : call.fields)
    if (field.name == "name")
      if (const auto* name = std::get_if<std::string>(&field.value)) what += " " + *name;
  return "frame " + std::to_string(call.frame) + ": " + what + " answered " + DescribeError(call.error);
}

}  // namespace tessera::cli
