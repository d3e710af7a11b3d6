include(${CMAKE_CURRENT_LIST_DIR}/Warnings.cmake)

file(GLOB GYREL_ENGINE_SOURCES CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/source/engine/*.cpp
    ${PROJECT_SOURCE_DIR}/source/engine/*.h)
add_library(gyrel_engine STATIC ${GYREL_ENGINE_SOURCES})
target_include_directories(gyrel_engine PUBLIC ${PROJECT_SOURCE_DIR}/source)
set_target_properties(gyrel_engine PROPERTIES LINKER_LANGUAGE CXX)
gyrel_warnings(gyrel_engine)
# Lets branch-free selects in the sample loops vectorise; changes no result, only the
# assumption that floating-point exceptions are never trapped (they are masked in audio code).
# No implicit fused multiply-adds: every build (baseline, AVX2, aarch64) rounds the float
# formulas alike. The dynamics stage is the exception: its gain and saturation curves are
# float polynomials whose fused form is about 15 % faster, and its output stays within the
# stated budget of the plain formulas either way.
if(NOT MSVC)
    target_compile_options(gyrel_engine PRIVATE -fno-trapping-math -ffp-contract=off)
    set_source_files_properties(${PROJECT_SOURCE_DIR}/source/engine/Dynamics.cpp PROPERTIES COMPILE_OPTIONS
                                -ffp-contract=fast)
endif()

file(GLOB GYREL_ENGINE_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/engine/*.cpp)
if(GYREL_ENGINE_TESTS)
    add_executable(gyrel_engine_tests ${GYREL_ENGINE_TESTS} ${PROJECT_SOURCE_DIR}/tests/support/AllocationCounter.cpp)
    target_include_directories(gyrel_engine_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    # The plain reference rounds its formulas as written, as the engine does (aarch64 compilers
    # would fuse them by default).
    if(NOT MSVC)
        target_compile_options(gyrel_engine_tests PRIVATE -ffp-contract=off)
    endif()
    target_link_libraries(gyrel_engine_tests PRIVATE gyrel_engine GTest::gtest GTest::gtest_main)
    gyrel_warnings(gyrel_engine_tests)
    gtest_discover_tests(gyrel_engine_tests DISCOVERY_TIMEOUT 60)

    # A CPU with AVX2 runs the wide version of every cloned loop and never the baseline one, so
    # the engine tests run once more on an emulated CPU without AVX (x86-64 Linux builds with
    # clones only; sanitizers do not run under the emulator).
    find_program(GYREL_QEMU_X86_64 qemu-x86_64)
    if(GYREL_QEMU_X86_64 AND CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64" AND NOT CMAKE_CROSSCOMPILING
       AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT GYREL_SANITIZE)
        add_test(NAME engine_tests_on_baseline_cpu
                 COMMAND ${GYREL_QEMU_X86_64} -cpu Nehalem $<TARGET_FILE:gyrel_engine_tests> --gtest_brief=1)
    endif()
endif()

file(GLOB GYREL_ENGINE_BENCH CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/engine/*.cpp)
# Speed is measured on the machine that builds; cross builds skip the benchmarks.
if(GYREL_ENGINE_BENCH AND NOT CMAKE_CROSSCOMPILING)
    find_package(benchmark REQUIRED)
    add_executable(gyrel_engine_bench ${GYREL_ENGINE_BENCH})
    target_link_libraries(gyrel_engine_bench PRIVATE gyrel_engine benchmark::benchmark benchmark::benchmark_main)
    gyrel_warnings(gyrel_engine_bench)
endif()

# Fixed-work driver for instruction counts under callgrind.
if(NOT CMAKE_CROSSCOMPILING)
    add_executable(gyrel_engine_profile ${PROJECT_SOURCE_DIR}/bench/engine/profile/EngineProfile.cpp)
    target_link_libraries(gyrel_engine_profile PRIVATE gyrel_engine)
    gyrel_warnings(gyrel_engine_profile)
endif()
