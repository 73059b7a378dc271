# Flags for every target: plain IEEE float arithmetic on both builds, so the Win32
# module and the native one round identically, and warnings on.

set(TESSERA_C_CXX "$<COMPILE_LANGUAGE:C,CXX>")

# The optimisation level of Release builds, one setting: -O3 natively, -O2 for the 32-bit
# Windows module, whose code must fit 1.2 MB (at -O3 tessera.x32 holds 1.7 MB; -O3's inlining
# limits, loop peeling and vectoriser make about a third of the kernels' code). The browser's
# build always keeps -O3: it runs the plain-loop tier.
if(WIN32)
  set(TESSERA_DEFAULT_OPTIMIZATION -O2)
else()
  set(TESSERA_DEFAULT_OPTIMIZATION -O3)
endif()
set(TESSERA_RELEASE_OPTIMIZATION ${TESSERA_DEFAULT_OPTIMIZATION} CACHE STRING "Optimisation level of Release builds")
if(NOT EMSCRIPTEN)
  foreach(lang C CXX)
    string(REGEX REPLACE "(^| )-O[0-9s]( |$)" "\\1${TESSERA_RELEASE_OPTIMIZATION}\\2"
           CMAKE_${lang}_FLAGS_RELEASE "${CMAKE_${lang}_FLAGS_RELEASE}")
  endforeach()
endif()

# tessera_release_options(SETTING sources...)
#   The named setting's options added to these sources in Release builds with GCC. The
#   settings below serve the -O2 build alone (each is part of -O3 already, or would cost the
#   -O3 build speed), so at any other level they add nothing. Measured with the Win32 frame
#   timer against the same module at -O3 (scripts/bench.sh, TESSERA_BENCH_WIN32=1).
#   Call it where the sources' target is made.
function(tessera_release_options setting)
  if(NOT TESSERA_RELEASE_OPTIMIZATION STREQUAL "-O2")
    return()
  endif()
  set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS
               "$<$<AND:$<CONFIG:Release>,$<CXX_COMPILER_ID:GNU>>:${${setting}}>")
endfunction()

# Every effect source: functions, loop heads and branch targets reached only by a jump are
# not padded to 16 bytes as -O2 pads them: 30 KB of the kernels' code, and no frame measured
# slower for it.
set(TESSERA_UNPADDED_CODE -falign-jumps=1 -falign-functions=1 -falign-loops=1)
# The kernels' choice files, which instantiate every body: functions declared inline are
# inlined up to 50 instructions instead of -O2's 70. The bodies' steps are forced inline
# whatever the limit, so what stays out of line is the larger helpers, called once a run or
# a span: 22 KB of the module's code, and no frame measured slower for it.
set(TESSERA_KERNEL_INLINING --param=max-inline-insns-single=50)
# Loops over pixels a run-time step apart that -O3 vectorises and -O2 leaves plain (a 16-bit
# source's packed coverage lanes): without them Rotate's and Swirl's bilinear frames at
# depth 16 are 12 to 16 % slower, for 9 KB.
set(TESSERA_STRIDED_LOOPS -fvect-cost-model=dynamic -fversion-loops-for-strides)
# Sources of once-a-frame work (parameters, timelines, hit tests, a frame's set-up): -Os
# halves some of them and no frame measured slower.
set(TESSERA_SETUP_CODE -Os)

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

  # The linker drops the sections nothing reaches (unused parts of the runtimes).
  foreach(kind SHARED MODULE)
    string(APPEND CMAKE_${kind}_LINKER_FLAGS " -Wl,--gc-sections")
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
