// How the tool names an error code that an effect answered, for its one line on standard
// error: "frame 2: CallFunction GetAngle answered 0x800407e5 (wrong argument count)".
#pragma once

#include <string>

#include "host/frame-driver.h"
#include "interface/error-codes.h"

namespace tessera::cli {

// "0x800407e5 (wrong argument count)"; the hexadecimal code alone for codes it does not know.
std::string DescribeError(ErrorCode code);

std::string DescribeFailure(const host::HostCall& call);

}  // namespace tessera::cli
