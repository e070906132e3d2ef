# SPDX-License-Identifier: GPL-3.0-or-later
# Our own code builds with -Wall -Wextra -Wpedantic -Wshadow -Wconversion; third-party headers
# come in as SYSTEM. Clang's -Wconversion also takes in -Wsign-conversion, which g++'s leaves
# out; it is turned off so that both compilers check the same (an int index into a container is
# fine here).
# Warnings are errors only with FIREWORKS_WERROR (our scripts and CI): a compiler we have not
# tried may warn falsely, and that must not stop someone else's build.
function(fireworks_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
    -Wno-sign-conversion -Wno-missing-field-initializers)
  if(FIREWORKS_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
    # g++ 12 at -O3 and with the sanitizers reports overlaps and uninitialized reads inside
    # libstdc++'s own std::string and std::function that cannot happen (they come and go with
    # inlining, in code that only appends strings or builds a regex): they stay warnings there.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12)
      target_compile_options(${target} PRIVATE -Wno-error=restrict -Wno-error=maybe-uninitialized)
    endif()
  endif()
endfunction()

# The .cpp files under `folder`, as absolute paths, leaving out any folder named jni inside it:
# those are sub-targets with their own CMakeLists (the JNI bridge, the JVM tests). The filter
# looks at the path inside `folder` only, so a checkout that itself lies under a jni folder
# keeps its sources.
function(fireworks_sources out folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${folder} ${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "(^|/)jni/")
  list(TRANSFORM sources PREPEND ${folder}/)
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# Headers are included with their folder from the project root ("engine/core/Input.h"). Each target
# exports an include folder of its own in the build tree that holds only its sources' folder, as a
# link: a file finds the headers of its own target and of what it links, and an include that goes
# the wrong way (an engine source including "game/...") does not compile.
function(fireworks_include_folder target scope folder)
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${folder})
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  set(link ${root}/${relative})
  cmake_path(GET link PARENT_PATH parent)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${folder} ${link} RESULT result SYMBOLIC)
  if(NOT result EQUAL 0)
    # A host without symbolic links (Windows without developer mode) still builds; the
    # layering test still checks the includes there.
    message(WARNING "Cannot link ${link} to ${folder} (${result}): ${target} sees every layer's headers")
    set(root ${PROJECT_SOURCE_DIR})
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# One static library per layer, built from every source under the given folder.
function(fireworks_layer target folder)
  fireworks_sources(sources ${folder})
  if(NOT sources)
    # An empty library would only fail later, at a link far from the cause.
    message(FATAL_ERROR "The ${target} layer has no sources: no .cpp file found under ${folder}")
  endif()
  add_library(${target} STATIC ${sources})
  fireworks_include_folder(${target} PUBLIC ${folder})
  fireworks_warnings(${target})
endfunction()
