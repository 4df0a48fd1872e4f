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

# kt_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [ENV VAR=value ...])
# Nothing when the tests are off (KT_TESTS), so that a project embedding this one needs no GoogleTest.
function(kt_add_test name)
  if(NOT KT_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${ARG_ENV}")
endfunction()

# kt_add_bench(NAME SOURCES ... LIBS ...)
function(kt_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
endfunction()

# kt_add_fuzzer(NAME SOURCES ... LIBS ...): a libFuzzer program named fuzz_<NAME>.
function(kt_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(fuzz_${name} ${ARG_SOURCES})
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_LIBS})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
endfunction()
