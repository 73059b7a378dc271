#include "cli/terminal.h"

#include <cstdio>

#ifdef _WIN32
#include <io.h>
#define TESSERA_ISATTY _isatty
#define TESSERA_FILENO _fileno
#else
#include <unistd.h>
#define TESSERA_ISATTY isatty
#define TESSERA_FILENO fileno
#endif

namespace tessera::cli {

bool StandardOutputIsTerminal() { return TESSERA_ISATTY(TESSERA_FILENO(stdout)) != 0; }
bool StandardErrorIsTerminal() { return TESSERA_ISATTY(TESSERA_FILENO(stderr)) != 0; }

}  // namespace tessera::cli
