# Helpers shared by the folders' CMake files.
find_package(GTest REQUIRED)

# The code under test is compiled by its own library's flags; a test program's own sources (mostly GoogleTest
# expansions) are compiled lightly, which halves their build time: no full debug information (line tables
# only, for sanitizer stack traces) and, in optimised builds, -O1. In a fuzzing tree the tests' own code
# carries no coverage counters: only the code the fuzz targets reach needs them.
function(zq_light_test_flags name)
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O1> $<$<CONFIG:RelWithDebInfo,Debug>:-g1>)
  if(ZQ_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${name} PRIVATE -fno-sanitize=fuzzer-no-link)
  endif()
endfunction()

# GoogleTest's header costs more to parse than most test files: it is precompiled once, with the flags every
# test program shares, and each test program and the test support reuse that one copy.
function(zq_test_pch)
  set(empty ${CMAKE_BINARY_DIR}/zq_test_pch.cpp)
  if(NOT EXISTS ${empty})
    file(WRITE ${empty} "// GoogleTest's precompiled header is built with this file's target.\n")
  endif()
  # Test programs are position-independent executables; the header must be built the same way to be usable.
  add_library(zq_test_pch OBJECT ${empty})
  set_target_properties(zq_test_pch PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(zq_test_pch PRIVATE $<$<BOOL:${CMAKE_POSITION_INDEPENDENT_CODE}>:-fPIE>)
  target_link_libraries(zq_test_pch PRIVATE GTest::gtest)
  zq_light_test_flags(zq_test_pch)
  target_precompile_headers(zq_test_pch PRIVATE <gtest/gtest.h>)
endfunction()

function(zq_use_test_pch name)
  target_precompile_headers(${name} REUSE_FROM zq_test_pch)
endfunction()

# zq_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2)
# One GoogleTest executable, registered with ctest; tests run from build/bin. A parameterised case is
# registered under the name its generator gives (tests/support/CaseNames.h), never with its printed value,
# and the build fails when a case is named by its index only.
function(zq_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  zq_light_test_flags(${name})
  zq_use_test_pch(${name})
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DTEST_PROGRAM=$<TARGET_FILE:${name}>
            -P ${PROJECT_SOURCE_DIR}/tests/support/CheckCaseNames.cmake
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin VERBATIM)
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
endfunction()

# zq_bench(NAME SOURCES ... LIBS ...): a Google Benchmark executable (not run by ctest).
function(zq_bench name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} benchmark::benchmark)
endfunction()

# Pulls in every sub-folder CMakeLists.txt of a folder, so each area owns its own list.
# -DZQ_ONLY="startup;framework" limits tests, benchmarks and fuzz targets to those sub-folders (for working
# on one area while others are mid-change).
set(ZQ_ONLY "" CACHE STRING "only these test/bench/fuzz sub-folders (empty: all)")
macro(zq_add_subfolders dir)
  file(GLOB _zq_subs LIST_DIRECTORIES true ${dir}/*)
  foreach(_s ${_zq_subs})
    get_filename_component(_zq_name ${_s} NAME)
    if(IS_DIRECTORY ${_s} AND EXISTS ${_s}/CMakeLists.txt)
      if(NOT ZQ_ONLY OR _zq_name IN_LIST ZQ_ONLY)
        add_subdirectory(${_s})
      endif()
    endif()
  endforeach()
endmacro()
