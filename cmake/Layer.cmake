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

# One static library per layer, built from every source under the given folder.
function(fireworks_layer target folder)
  fireworks_sources(sources ${folder})
  if(NOT sources)
    # An empty library would only fail later, at a link far from the cause.
    message(FATAL_ERROR "The ${target} layer has no sources: no .cpp file found under ${folder}")
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  fireworks_warnings(${target})
endfunction()
