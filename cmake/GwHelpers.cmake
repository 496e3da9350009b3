# Small helpers shared by every subsystem's CMakeLists.

set(GW_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# gw_library(name SOURCES ... [DEPS ...] [PUBLIC_DEPS ...])
# One static library per subsystem; headers are included as "<subsystem>/<file>.h"
# relative to src/.
function(gw_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${GW_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS})
endfunction()

# gw_test(name SOURCES ... [DEPS ...] [LABELS ...] [USES_DISPLAY])
# A GoogleTest executable registered with CTest, one CTest entry per test case.
# USES_DISPLAY: the tests open windows on the X server. They never run side by side: on a
# shared (virtual) screen one test's window can cover another's and spoil what it reads back.
function(gw_test name)
  cmake_parse_arguments(ARG "USES_DISPLAY" "" "SOURCES;DEPS;LABELS" ${ARGN})
  set(display_lock "")
  if(ARG_USES_DISPLAY)
    set(display_lock RESOURCE_LOCK x_display)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${GW_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    DISCOVERY_MODE PRE_TEST
    # Two properties with one value each: a list value would be split by test discovery.
    PROPERTIES LABELS "${ARG_LABELS}"
               ENVIRONMENT "GW_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
               ENVIRONMENT_MODIFICATION "GW_BINARY_DIR=set:${PROJECT_BINARY_DIR}"
               ${display_lock})
endfunction()

# gw_fuzzer(name SOURCES ... DEPS ... CORPUS dir)
# A libFuzzer target; CTest replays its committed seed corpus (every past crash input
# lives there too) when fuzzing is built.
function(gw_fuzzer name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  if(ARG_CORPUS)
    add_test(NAME ${name}_corpus COMMAND ${name} -runs=0 ${ARG_CORPUS})
    set_tests_properties(${name}_corpus PROPERTIES LABELS fuzz)
  endif()
endfunction()

# gw_subdirectories(): add every immediate subfolder that has a CMakeLists.txt, so a new
# subsystem only needs its own folder.
macro(gw_subdirectories)
  file(GLOB _gw_children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _gw_children)
  foreach(_gw_child ${_gw_children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${_gw_child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_gw_child}/CMakeLists.txt)
      add_subdirectory(${_gw_child})
    endif()
  endforeach()
endmacro()
