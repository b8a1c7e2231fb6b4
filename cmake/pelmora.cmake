# Helpers that keep every folder's build file to a line or two.
#
# pelmora_library(NAME [SUBDIRS dirs...] [LINK libs...])
#                                        : library pelmora_NAME from the *.cpp of the current folder and of the
#                                          named sub-folders (one capability each, one library for the folder);
#                                          headers are included as "platform/engine/x.h", "shell/locale/x.h".
# pelmora_test(NAME [LINK libs...])     : test program test_NAME from the *.cpp of the current folder,
#                                          registered with CTest through gtest_discover_tests.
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
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(test_${name} ${srcs})
  target_compile_options(test_${name} PRIVATE ${PELMORA_WARNINGS})
  target_link_libraries(test_${name} PRIVATE ${ARG_LINK} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(test_${name} PRIVATE
    PELMORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}" PELMORA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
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
