// Doubles to and from decimal text with the answers of std::from_chars and std::to_chars,
// also where the standard library has only their integer forms (libc++, which the browser
// build uses).
#pragma once

#include <string>

namespace tessera::host {

// The whole of [first, last) as a decimal double (an optional '-', digits with an optional
// '.' and exponent, as from_chars takes it). False when the text is not all one number or
// its value is out of range: beyond the largest double, or not zero but rounding to zero.
bool ReadDouble(const char* first, const char* last, double* value);

// The shortest text that reads back to the same finite double, fixed or scientific
// (`1e+05`, `0.5`, `123456789012`), whichever is shorter, fixed on a tie.
std::string ShortestDouble(double value);

// The same answers from the C library's strtod and printf, which round correctly where the
// library is glibc or musl: what ReadDouble and ShortestDouble use under libc++.
bool ReadDoubleByStrtod(const char* first, const char* last, double* value);
std::string ShortestDoubleByPrintf(double value);

}  // namespace tessera::host
