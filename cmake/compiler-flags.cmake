# Flags for every target: plain IEEE float arithmetic on both builds, so the Win32
# module and the native one round identically, and warnings on.

set(TESSERA_C_CXX "$<COMPILE_LANGUAGE:C,CXX>")

# The optimisation level of Release builds, one setting. -O3 (CMake's default) is kept: at
# -O2 the kernels' objects are about a third smaller (tessera.x32 about 1.2 MB of code
# against 1.7 MB), but measured against -O3 a quarter of the benchmark's cases ran 5 to 48 %
# slower (the plain-loop tier, which only -O3 vectorises, 1.3 to 4 times). Where a kernel
# loses speed at a lower level the mend is local: a loop pragma, a loop written in vector
# code where the compiler left it plain, or tessera_peel_loops() below.
# The browser's build always keeps -O3: it runs the plain-loop tier.
set(TESSERA_RELEASE_OPTIMIZATION -O3 CACHE STRING "Optimisation level of Release builds")
if(NOT EMSCRIPTEN)
  foreach(lang C CXX)
    string(REGEX REPLACE "(^| )-O[0-9s]( |$)" "\\1${TESSERA_RELEASE_OPTIMIZATION}\\2"
           CMAKE_${lang}_FLAGS_RELEASE "${CMAKE_${lang}_FLAGS_RELEASE}")
  endforeach()
endif()

# tessera_peel_loops(sources...)
#   Loops of a few known turns unrolled whole in these sources (GCC's -fpeel-loops, which
#   -O2 leaves off): a pixel's channels, a register's lanes, a gather's neighbours. Rolled,
#   they cost the kernels that run them per pixel 5 to 25 %; unrolled everywhere, they would
#   cost the module 117 KB of code. Call it where the sources' target is made.
set(TESSERA_PEEL_LOOPS "$<$<AND:$<CONFIG:Release>,$<CXX_COMPILER_ID:GNU>>:-fpeel-loops>")
function(tessera_peel_loops)
  set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS ${TESSERA_PEEL_LOOPS})
endfunction()

# Keep a*b+c as two roundings; no fused multiply-add where the arithmetic rounds each step.
add_compile_options("$<${TESSERA_C_CXX}:-ffp-contract=off>")
add_compile_options("$<${TESSERA_C_CXX}:-Wall;-Wextra>")

if(WIN32)
  # SSE2 scalar maths instead of x87, whose 80-bit registers round differently.
  add_compile_options("$<${TESSERA_C_CXX}:-msse2;-mfpmath=sse>")

  # <windows.h> without the COM headers (whose DllGetClassObject clashes with ours)
  # and without min/max macros (which break std::min).
  add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX)

  # No hot/cold function splitting: a throw that GCC moves into a function's cold part
  # (.text.unlikely) is not found in any call-site table by this target's DWARF-2 unwinder,
  # which then calls std::terminate (the tool's option checks aborted instead of answering).
  add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-fno-reorder-blocks-and-partition>")

  # Link the C and C++ runtimes (and winpthreads) in, so every module and program
  # needs only KERNEL32 and msvcrt and wine loads it with nothing beside it.
  set(TESSERA_STATIC_RUNTIME "-static -static-libgcc -static-libstdc++")
  foreach(kind EXE SHARED MODULE)
    string(APPEND CMAKE_${kind}_LINKER_FLAGS " ${TESSERA_STATIC_RUNTIME}")
  endforeach()

  # The .def file exports __stdcall entry points by their plain names (Foo for Foo@8).
  foreach(kind SHARED MODULE)
    string(APPEND CMAKE_${kind}_LINKER_FLAGS " -Wl,--enable-stdcall-fixup")
  endforeach()
endif()

option(TESSERA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(TESSERA_SANITIZE)
  if(WIN32)
    message(FATAL_ERROR "TESSERA_SANITIZE needs a native build; the mingw toolchain has no sanitizer runtimes")
  endif()
  set(TESSERA_SANITIZER_FLAGS
      -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options("$<${TESSERA_C_CXX}:${TESSERA_SANITIZER_FLAGS}>")
  add_link_options(${TESSERA_SANITIZER_FLAGS})
endif()
