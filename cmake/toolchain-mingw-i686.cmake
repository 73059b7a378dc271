# Cross-build for 32-bit Windows with mingw-w64 (Debian's g++-mingw-w64-i686-posix).
# The -posix compilers are required: the win32 threading model lacks std::mutex,
# which GoogleTest needs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(TESSERA_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_C_COMPILER   ${TESSERA_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TESSERA_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER  ${TESSERA_MINGW_TRIPLET}-windres)

# Headers and libraries come from the mingw sysroot only; programs run on the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${TESSERA_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# CTest (and try_run) start every Win32 program through wine, in a quiet, headless
# prefix of the build's own; see wine-run.sh.
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${CMAKE_BINARY_DIR}/wine-prefix)
