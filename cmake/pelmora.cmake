# Helpers that keep every folder's build file to a line or two.
#
# pelmora_library(NAME [SUBDIRS dirs...] [LINK libs...])
#                                        : library pelmora_NAME from the *.cpp of the current folder and of the
#                                          named sub-folders (one capability each, one library for the folder);
#                                          headers are included as "platform/engine/x.h", "shell/locale/x.h".
# pelmora_test(NAME [LINK libs...] [PER_CASE regex]) : test program test_NAME from the *.cpp of the current folder,
#                                          registered with CTest through pelmora_add_gtests.
# pelmora_add_gtests(TARGET [PER_CASE regex] [ENVIRONMENT VAR=value...]) : after each link, one CTest
#                                          entry per test suite (its cases in one shuffled process), one
#                                          per case of the suites PER_CASE matches, and one per slow case
#                                          (label "slow"; see cmake/gtest_suites.cmake).
# pelmora_bench(NAME [LINK libs...])    : Google Benchmark program bench_NAME from the *.cpp of the folder.
include(GoogleTest)

set(PELMORA_WARNINGS -Wall -Wextra -Wno-missing-field-initializers)

function(pelmora_library name)
  cmake_parse_arguments(ARG "" "" "LINK;SUBDIRS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(sub ${ARG_SUBDIRS})
    file(GLOB sub_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
    list(APPEND srcs ${sub_srcs})
  endforeach()
  if(srcs)
    add_library(pelmora_${name} STATIC ${srcs})
    target_include_directories(pelmora_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_compile_options(pelmora_${name} PRIVATE ${PELMORA_WARNINGS})
    target_link_libraries(pelmora_${name} PUBLIC ${ARG_LINK})
  else()
    add_library(pelmora_${name} INTERFACE)
    target_include_directories(pelmora_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(pelmora_${name} INTERFACE ${ARG_LINK})
  endif()
endfunction()

function(pelmora_test name)
  cmake_parse_arguments(ARG "" "PER_CASE" "LINK" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(test_${name} ${srcs})
  target_compile_options(test_${name} PRIVATE ${PELMORA_WARNINGS})
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)  # header-only helpers of support/
  target_link_libraries(test_${name} PRIVATE ${ARG_LINK} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(test_${name} PRIVATE
    PELMORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}" PELMORA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(ARG_PER_CASE)
    pelmora_add_gtests(test_${name} PER_CASE "${ARG_PER_CASE}")
  else()
    pelmora_add_gtests(test_${name})
  endif()
endfunction()

set(PELMORA_GTEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/gtest_suites.cmake)
function(pelmora_add_gtests target)
  cmake_parse_arguments(ARG "" "PER_CASE" "ENVIRONMENT" ${ARGN})
  set(entries "${CMAKE_CURRENT_BINARY_DIR}/${target}_entries.cmake")
  list(JOIN ARG_ENVIRONMENT "|" env)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D EXE=$<TARGET_FILE:${target}> -D OUT=${entries} -D TARGET=${target}
            -D TIMEOUT=300 -D ENVIRONMENT=${env} -D PER_CASE=${ARG_PER_CASE} -P ${PELMORA_GTEST_SUITES_SCRIPT}
    BYPRODUCTS ${entries}
    VERBATIM)
  set(include "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  file(WRITE ${include}
    "if(EXISTS \"${entries}\")\n  include(\"${entries}\")\nelse()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
endfunction()

function(pelmora_bench name)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  find_package(benchmark REQUIRED)
  add_executable(bench_${name} ${srcs})
  target_compile_options(bench_${name} PRIVATE ${PELMORA_WARNINGS})
  target_link_libraries(bench_${name} PRIVATE ${ARG_LINK} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(bench_${name} PRIVATE
    PELMORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}" PELMORA_BINARY_DIR="${PROJECT_BINARY_DIR}")
endfunction()
