# gyrel_tests: processor, presets, UI kit and editor, linked against the shipping shared code.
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
# Xlib for the tests that put windows and dialogs on a bare X server (a tolerant error handler).
find_package(X11 REQUIRED)
target_link_libraries(gyrel_tests PRIVATE GTest::gtest GTest::gmock X11::X11)
# A settings folder of their own: windows open at 100 %, whatever size the user picked last.
gtest_discover_tests(gyrel_tests DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-config")


# Two executables of their own, their tests labelled stress (a discovered test takes its
# executable's labels): gyrel_stress_tests, the validator-style sweep, and gyrel_thread_tests, the
# threaded tests, which the thread-sanitizer tree builds and runs alone.
function(gyrel_stress_executable target)
    add_executable(${target} ${ARGN} ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp)
    gyrel_use_shared_code(${target})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${target} PRIVATE GTest::gtest)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 120 PROPERTIES LABELS stress)
endfunction()
gyrel_stress_executable(gyrel_stress_tests
    ${PROJECT_SOURCE_DIR}/tests/stress/SweepTests.cpp ${PROJECT_SOURCE_DIR}/tests/support/AllocationCounter.cpp)
gyrel_stress_executable(gyrel_thread_tests ${PROJECT_SOURCE_DIR}/tests/stress/ThreadTests.cpp)

# Sanitizer trees build the in-process tests only (and, for ASan, the fuzz targets).
if(NOT GYREL_SANITIZE)
    include(${CMAKE_CURRENT_LIST_DIR}/HostTests.cmake)
endif()
if(GYREL_FUZZ)
    include(${CMAKE_CURRENT_LIST_DIR}/Fuzz.cmake)
endif()
