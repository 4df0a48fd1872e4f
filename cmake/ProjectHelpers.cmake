# Small functions for the patterns that recur across the tree: warnings and sanitizers,
# a GoogleTest program, a benchmark, a fuzzer.

function(kt_apply_global_flags)
  add_compile_options(-Wall -Wextra -Wpedantic)
  # g++ 12 takes `"literal" + std::string` for an overlapping copy once it is inlined at -O3
  # (a false positive of its -Wrestrict, fixed in later releases).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    add_compile_options(-Wno-restrict)
  endif()
  if(KT_WERROR)
    add_compile_options(-Werror)
  endif()
  if(KT_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      message(FATAL_ERROR "KT_FUZZ needs clang (libFuzzer)")
    endif()
    # Everything is instrumented for coverage; only the fuzz programs link the driver.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
  elseif(KT_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    # The instrumentation hides from g++ which member of a variant's union is live, and it then
    # reports reads of the active member as maybe-uninitialized; the release build keeps the check.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      add_compile_options(-Wno-maybe-uninitialized)
    endif()
    add_link_options(-fsanitize=address,undefined)
    add_compile_definitions(KT_SANITIZED_BUILD=1)
  endif()
endfunction()

# What every program helper below takes beside its sources and libraries, for the program TARGET:
#   INCLUDES     folders of private headers (relative to the calling folder)
#   DEFINITIONS  NAME=value definitions, typically the paths of the programs and libraries it runs
#   DEPENDS      targets built before it that it does not link (what it runs or loads)
set(kt_program_arguments SOURCES LIBS INCLUDES DEFINITIONS DEPENDS)
function(kt_program_extras target)
  cmake_parse_arguments(ARG "" "" "INCLUDES;DEFINITIONS;DEPENDS" ${ARGN})
  if(ARG_INCLUDES)
    target_include_directories(${target} PRIVATE ${ARG_INCLUDES})
  endif()
  if(ARG_DEFINITIONS)
    target_compile_definitions(${target} PRIVATE ${ARG_DEFINITIONS})
  endif()
  if(ARG_DEPENDS)
    add_dependencies(${target} ${ARG_DEPENDS})
  endif()
endfunction()

# kt_add_test(NAME SOURCES a.cpp ... LIBS lib ... [INCLUDES dir ...] [DEFINITIONS NAME=value ...]
#             [DEPENDS target ...] [ENV VAR=value ...])
# Nothing when the tests are off (KT_TESTS), so that a project embedding this one needs no GoogleTest.
function(kt_add_test name)
  if(NOT KT_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "${kt_program_arguments};ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  kt_program_extras(${name} INCLUDES ${ARG_INCLUDES} DEFINITIONS ${ARG_DEFINITIONS} DEPENDS ${ARG_DEPENDS})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${ARG_ENV}")
endfunction()

# kt_add_bench(NAME SOURCES ... LIBS ... [INCLUDES ...] [DEFINITIONS ...] [DEPENDS ...])
function(kt_add_bench name)
  cmake_parse_arguments(ARG "" "" "${kt_program_arguments}" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  kt_program_extras(${name} INCLUDES ${ARG_INCLUDES} DEFINITIONS ${ARG_DEFINITIONS} DEPENDS ${ARG_DEPENDS})
endfunction()

# kt_add_fuzzer(NAME SOURCES ... LIBS ... [INCLUDES ...]): a libFuzzer program named fuzz_<NAME>.
function(kt_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "${kt_program_arguments}" ${ARGN})
  add_executable(fuzz_${name} ${ARG_SOURCES})
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_LIBS})
  kt_program_extras(fuzz_${name} INCLUDES ${ARG_INCLUDES} DEFINITIONS ${ARG_DEFINITIONS} DEPENDS ${ARG_DEPENDS})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
endfunction()
