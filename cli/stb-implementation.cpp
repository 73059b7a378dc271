// The one translation unit that compiles the stb image reader and writer. Only PNG is read:
// a sprite or stage in another format is refused rather than guessed at.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include "cli/stb-headers.h"
