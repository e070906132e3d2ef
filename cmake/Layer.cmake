# Our own code builds with -Wall -Wextra -Wpedantic; third-party headers come in as SYSTEM.
# Warnings are errors only with FIREWORKS_WERROR (our scripts and CI): a compiler we have not
# tried may warn falsely, and that must not stop someone else's build.
function(fireworks_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  if(FIREWORKS_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# One static library per layer, built from every source under the given folder.
function(fireworks_layer target folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  # Sub-targets with their own CMakeLists (the JNI bridge) are not part of the layer.
  list(FILTER sources EXCLUDE REGEX "/jni/")
  if(NOT sources)
    # A layer with nothing in it yet still links.
    set(sources ${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp)
    file(WRITE ${sources} "")
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  fireworks_warnings(${target})
endfunction()
