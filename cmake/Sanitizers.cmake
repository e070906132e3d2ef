# SPDX-License-Identifier: GPL-3.0-or-later
# Checked builds, each in a build folder of its own (scripts/check-sanitizers.sh, scripts/fuzz.sh):
#   FIREWORKS_SANITIZE  everything, tests included, with AddressSanitizer and UndefinedBehaviorSanitizer
#   FIREWORKS_FUZZ      the same plus libFuzzer's coverage, for the fuzz targets (clang only)
# The flags go on every target, so that the sanitizers see all of our memory; undefined behaviour
# stops the program rather than printing and carrying on.
option(FIREWORKS_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(FIREWORKS_FUZZ "Build the libFuzzer targets (clang), with the sanitizers" OFF)

set(FIREWORKS_SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)

if(FIREWORKS_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "FIREWORKS_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # Coverage for the fuzzer everywhere; only the fuzz targets link libFuzzer's main.
  add_compile_options(${FIREWORKS_SANITIZER_FLAGS} -fsanitize=fuzzer-no-link)
  add_link_options(${FIREWORKS_SANITIZER_FLAGS})
elseif(FIREWORKS_SANITIZE)
  add_compile_options(${FIREWORKS_SANITIZER_FLAGS})
  add_link_options(${FIREWORKS_SANITIZER_FLAGS})
endif()

# What every test of a sanitized build runs with, set in ctest's own environment (so the toy that a
# test starts gets it too) by a file that ctest reads before it runs anything. Options already in
# the environment come last and so win.
#  - LeakSanitizer ignores what the third-party libraries named in tests/sanitizers/lsan.supp leak
#    (the toy itself reads that file when started by hand too: app/CMakeLists.txt), with the fast
#    unwinder, which the toy's own defaults leave for a window's sake.
#  - SDL shows a window's pixels straight from the window's own buffer, not through an OpenGL
#    texture (as the toy itself has it on X11): Mesa's GL driver, which that texture would load and
#    unload again, leaves allocations behind that LeakSanitizer can then trace to no library, so
#    no suppression could name them.
if(FIREWORKS_SANITIZE OR FIREWORKS_FUZZ)
  set(environment_file ${CMAKE_BINARY_DIR}/SanitizerEnvironment.cmake)
  file(WRITE ${environment_file}
    "# Written by cmake/Sanitizers.cmake.\n"
    "set(ENV{ASAN_OPTIONS} \"detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1:strict_init_order=1:\$ENV{ASAN_OPTIONS}\")\n"
    "set(ENV{UBSAN_OPTIONS} \"print_stacktrace=1:\$ENV{UBSAN_OPTIONS}\")\n"
    "set(ENV{LSAN_OPTIONS} \"suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizers/lsan.supp:print_suppressions=0:fast_unwind_on_malloc=1:\$ENV{LSAN_OPTIONS}\")\n"
    "if(NOT DEFINED ENV{SDL_FRAMEBUFFER_ACCELERATION})\n"
    "  set(ENV{SDL_FRAMEBUFFER_ACCELERATION} 0)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_file})
endif()
