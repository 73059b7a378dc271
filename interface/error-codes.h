// Error codes that cross the module boundary. 0 is success; every operation answers one.
#pragma once

#include <cstdint>

namespace tessera {

using ErrorCode = std::int32_t;

// The codes are defined as unsigned bit patterns and converted, so that no narrowing
// conversion of an out-of-range constant is needed.
constexpr ErrorCode MakeError(std::uint32_t bits) { return static_cast<ErrorCode>(bits); }

constexpr ErrorCode kOk = 0;
constexpr ErrorCode kErrOutOfMemory = MakeError(0x80040002u);      // host allocator gave none
constexpr ErrorCode kErrInterfacesAlive = MakeError(0x80040003u);  // DllCanUnloadNow refused
constexpr ErrorCode kErrNoInterface = MakeError(0x80040004u);      // interface not answered
constexpr ErrorCode kErrNoClass = MakeError(0x80040005u);          // class not in the table

// Custom Lingo functions.
constexpr ErrorCode kErrBadArgument = MakeError(0x800407d9u);      // argument does not convert
constexpr ErrorCode kErrPointArgument = MakeError(0x800407ddu);    // point missing or not a point
constexpr ErrorCode kErrRectArgument = MakeError(0x800407deu);     // rectangle argument is not one
constexpr ErrorCode kErrNoSuchFunction = MakeError(0x800407dfu);   // the effect has no such function
constexpr ErrorCode kErrArgumentCount = MakeError(0x800407e3u);    // wrong argument count
constexpr ErrorCode kErrArgumentCountOne = MakeError(0x800407e5u); // wrong count, one-argument form

// Inside a render: a view without pixel memory. Never answered by an interface operation.
constexpr ErrorCode kErrNoPixels = -306;

}  // namespace tessera
