# gyrel_tests: processor, presets and UI kit, linked against the shipping shared code.
file(GLOB GYREL_TESTS CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/tests/support/*.cpp
    ${PROJECT_SOURCE_DIR}/tests/processor/*.cpp
    ${PROJECT_SOURCE_DIR}/tests/presets/*.cpp
    ${PROJECT_SOURCE_DIR}/tests/ui/*.cpp
    ${PROJECT_SOURCE_DIR}/tests/editor/*.cpp)
add_executable(gyrel_tests ${GYREL_TESTS})
gyrel_use_shared_code(gyrel_tests)
target_include_directories(gyrel_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(gyrel_tests PRIVATE GYREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
target_link_libraries(gyrel_tests PRIVATE GTest::gtest GTest::gmock)
gtest_discover_tests(gyrel_tests DISCOVERY_TIMEOUT 120)


# gyrel_stress_tests: the validator-style sweep and the threaded tests. Its own executable, as
# the sweep replaces the global allocator to catch allocations in processBlock.
file(GLOB GYREL_STRESS_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/stress/*.cpp)
add_executable(gyrel_stress_tests ${GYREL_STRESS_TESTS} ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp)
gyrel_use_shared_code(gyrel_stress_tests)
target_include_directories(gyrel_stress_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(gyrel_stress_tests PRIVATE GTest::gtest)
gtest_discover_tests(gyrel_stress_tests DISCOVERY_TIMEOUT 120 PROPERTIES LABELS stress)

# Sanitizer trees build the in-process tests only (and, for ASan, the fuzz targets).
if(GYREL_SANITIZE STREQUAL "")
    include(${CMAKE_CURRENT_LIST_DIR}/HostTests.cmake)
endif()
if(GYREL_FUZZ)
    include(${CMAKE_CURRENT_LIST_DIR}/Fuzz.cmake)
endif()
