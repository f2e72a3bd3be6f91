# Language level, build type, output folder and warnings shared by the whole
# program and by platform/ when it is built on its own (the Windows cross
# build). Included right after project().
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()

# Every executable lands in build/bin.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

option(VELMARCH_WERROR "Treat compiler warnings as errors" OFF)
option(VELMARCH_SANITIZE "Instrument with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-Wall -Wextra)
  if(VELMARCH_WERROR)
    add_compile_options(-Werror)
  endif()
  if(VELMARCH_SANITIZE)
    # Undefined behaviour ends the program, so that a test meeting it fails.
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
  endif()
elseif(MSVC)
  add_compile_options(/W4 /utf-8)
  if(VELMARCH_WERROR)
    add_compile_options(/WX)
  endif()
  if(VELMARCH_SANITIZE)
    add_compile_options(/fsanitize=address)
  endif()
endif()
