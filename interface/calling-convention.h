// Calling convention and export decoration of everything that crosses the module boundary.
#pragma once

// Interface operations and entry points follow the COM convention on 32-bit Windows:
// the callee pops its arguments. Elsewhere the platform's default convention serves.
#if defined(_WIN32) && defined(__i386__)
#define TESSERA_CALL __stdcall
#else
#define TESSERA_CALL
#endif

// Entry points are exported undecorated through the .def file on Windows; natively they
// need default visibility so that the host stand-in finds them with dlsym.
#if defined(_WIN32)
#define TESSERA_EXPORT
#else
#define TESSERA_EXPORT __attribute__((visibility("default")))
#endif
