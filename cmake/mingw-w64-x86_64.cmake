# Cross toolchain: 64-bit Windows programs built on Linux with mingw-w64
# (Debian: g++-mingw-w64-x86-64-posix). The C and C++ run-times are linked
# statically, so the programs need no DLLs beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VELMARCH_MINGW_PREFIX x86_64-w64-mingw32)
find_program(VELMARCH_MINGW_CXX NAMES ${VELMARCH_MINGW_PREFIX}-g++-posix ${VELMARCH_MINGW_PREFIX}-g++
                                      ${VELMARCH_MINGW_PREFIX}-g++-win32 REQUIRED)
find_program(VELMARCH_MINGW_CC NAMES ${VELMARCH_MINGW_PREFIX}-gcc-posix ${VELMARCH_MINGW_PREFIX}-gcc
                                     ${VELMARCH_MINGW_PREFIX}-gcc-win32 REQUIRED)
find_program(VELMARCH_MINGW_RC NAMES ${VELMARCH_MINGW_PREFIX}-windres)
set(CMAKE_C_COMPILER ${VELMARCH_MINGW_CC})
set(CMAKE_CXX_COMPILER ${VELMARCH_MINGW_CXX})
if(VELMARCH_MINGW_RC)
  set(CMAKE_RC_COMPILER ${VELMARCH_MINGW_RC})
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${VELMARCH_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# ctest in the cross build directory runs the programs through Wine.
find_program(VELMARCH_WINE NAMES wine64 wine)
if(VELMARCH_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VELMARCH_WINE})
endif()
