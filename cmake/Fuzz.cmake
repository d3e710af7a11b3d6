# libFuzzer targets (clang, in the address-sanitizer tree). Each gets a ctest case that runs it
# for a bounded time from its seed corpus in tests/fuzz/corpus; a crash, a sanitizer report or
# a failed check fails the case. New inputs go to a scratch folder, never into the repository.
set(GYREL_FUZZ_SECONDS 60 CACHE STRING "How long each bounded fuzz run lasts")

foreach(source State Process)
    string(TOLOWER ${source} name)
    set(target gyrel_fuzz_${name})
    add_executable(${target} ${PROJECT_SOURCE_DIR}/tests/fuzz/${source}Fuzzer.cpp)
    gyrel_use_shared_code(${target})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)

    set(scratch ${CMAKE_BINARY_DIR}/fuzz/${name})
    add_test(NAME fuzz_${name}
        COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:${target}> -max_total_time=${GYREL_FUZZ_SECONDS} -timeout=20 -rss_limit_mb=3072
            -print_final_stats=1 -artifact_prefix=${scratch}/ ${scratch}/corpus ${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/${name})
    set_tests_properties(fuzz_${name} PROPERTIES LABELS fuzz TIMEOUT 600
        FIXTURES_REQUIRED fuzz_${name}_scratch)
    add_test(NAME fuzz_${name}_scratch COMMAND ${CMAKE_COMMAND} -E make_directory ${scratch}/corpus)
    set_tests_properties(fuzz_${name}_scratch PROPERTIES FIXTURES_SETUP fuzz_${name}_scratch)
endforeach()
