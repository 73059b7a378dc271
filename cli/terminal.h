// Whether a standard stream is a terminal, for output that only a person reading wants.
#pragma once

namespace tessera::cli {

bool StandardOutputIsTerminal();
bool StandardErrorIsTerminal();

}  // namespace tessera::cli
