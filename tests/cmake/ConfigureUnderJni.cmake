# SPDX-License-Identifier: GPL-3.0-or-later
# Configures a copy of the project that lies inside a folder named jni (where an Android build
# keeps its native code), configure only.
#   CASE=all-sources  the configure succeeds and compiles every .cpp of the copy, except those in
#                     the project's own jni folders (built only where a JDK is found) and web
#                     folders (built only for the browser).
#   CASE=empty-layer  the game layer has no sources: the configure stops and names the layer.
# Run with cmake -P and -DSOURCE (the project), -DWORK (a scratch folder), -DCASE, -DGENERATOR,
# -DMAKE_PROGRAM, -DCXX.
cmake_minimum_required(VERSION 3.20)

set(copy ${WORK}/jni/fireworks)
set(build ${WORK}/build)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${copy})
# What the configure reads; the build folders of the checkout stay behind.
foreach(item CMakeLists.txt cmake engine toolkit game backend app tests bench android packaging po)
  file(COPY ${SOURCE}/${item} DESTINATION ${copy})
endforeach()

if(CASE STREQUAL "empty-layer")
  file(GLOB_RECURSE game_sources ${copy}/game/*.cpp)
  file(REMOVE ${game_sources})
endif()

execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${copy} -B ${build} -G ${GENERATOR} -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}
          -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=Debug
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)

if(CASE STREQUAL "empty-layer")
  if(result EQUAL 0)
    message(FATAL_ERROR "The configure succeeded with no sources in the game layer:\n${output}")
  endif()
  string(REGEX REPLACE "[ \n]+" " " flat "${output}")
  if(NOT flat MATCHES "The game layer has no sources")
    message(FATAL_ERROR "The configure failed without naming the empty layer:\n${output}")
  endif()
  return()
endif()

if(NOT result EQUAL 0)
  message(FATAL_ERROR "The configure under ${copy} failed:\n${output}")
endif()
file(READ ${build}/compile_commands.json commands)
string(JSON count LENGTH "${commands}")
set(compiled)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON file GET "${commands}" ${i} file)
  file(TO_CMAKE_PATH "${file}" file)
  list(APPEND compiled ${file})
endforeach()

file(GLOB_RECURSE sources RELATIVE ${copy} ${copy}/*.cpp)
list(FILTER sources EXCLUDE REGEX "(^|/)(jni|web)/")
set(missing)
foreach(source ${sources})
  if(NOT ${copy}/${source} IN_LIST compiled)
    list(APPEND missing ${source})
  endif()
endforeach()
list(LENGTH sources found)
if(found EQUAL 0)
  message(FATAL_ERROR "No sources were copied to ${copy}")
endif()
if(missing)
  list(JOIN missing "\n  " missing)
  message(FATAL_ERROR "Under ${copy}, these sources are not compiled:\n  ${missing}")
endif()
message(STATUS "All ${found} sources are compiled")
