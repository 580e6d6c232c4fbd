# Two instrumented builds, each in its own build folder (scripts/sanitizer.sh, scripts/fuzz.sh).

# The whole program and test suite under AddressSanitizer and UndefinedBehaviorSanitizer (g++).
option(BONOMAT_SANITIZE "Build everything with -fsanitize=address,undefined" OFF)
# Only the core library and the libFuzzer targets (clang), instrumented for coverage as well.
option(BONOMAT_FUZZ "Build the core library and the libFuzzer targets (needs clang++)" OFF)

if(BONOMAT_SANITIZE AND BONOMAT_FUZZ)
  message(FATAL_ERROR "BONOMAT_SANITIZE and BONOMAT_FUZZ are separate builds")
endif()

# Undefined behaviour stops the program, so that a test or the fuzzer sees it as a failure.
set(bonomat_sanitizer -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # clang counts a float-to-integer conversion out of range as "undefined", g++ does not; the
  # price arithmetic converts a lot.
  list(APPEND bonomat_sanitizer -fsanitize=float-cast-overflow -fno-sanitize-recover=float-cast-overflow)
endif()

if(BONOMAT_SANITIZE)
  add_compile_options(${bonomat_sanitizer})
  add_link_options(${bonomat_sanitizer})
endif()

if(BONOMAT_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "BONOMAT_FUZZ needs clang: -DCMAKE_CXX_COMPILER=clang++-14")
  endif()
  # The libraries get the coverage hooks; only the fuzz targets link libFuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link ${bonomat_sanitizer})
  add_link_options(${bonomat_sanitizer})
endif()
