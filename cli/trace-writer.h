// --trace: one JSON object per host call, one line each, in call order:
//   {"frame":3,"call":"Render","result":0,"update":[l,t,r,b],"box":[l,t,r,b],"changed":412,"tier":"one-pass avx2"}
//   {"frame":1,"call":"CallFunction","name":"GetAngle","result":0,"value":90,...}
// Rectangles are [l, t, r, b]; host values are written as JSON: integers and floats as
// numbers (a float that is not finite as null), points as [h, v], rectangles as
// [l, t, r, b], symbols as "#name", strings as strings, lists as arrays and property
// lists as objects keyed by the key's Lingo text. Render lines end with the kernel tier the
// module took, when its diagnostic export answers one. Every line is valid JSON whatever bytes
// a text holds: control characters are written as \u00XX and each byte that is not part of
// well-formed UTF-8 as \ufffd (the replacement character); valid UTF-8 is kept as it is.
#pragma once

#include <string>

#include "host/frame-driver.h"
#include "host/lingo-value.h"

namespace tessera::cli {

std::string TraceLine(const host::HostCall& call);

// A host value as JSON.
std::string JsonOf(const host::LingoValue& value);

}  // namespace tessera::cli
