# Sanitizer builds, each in a build tree of its own (scripts/test makes both with clang):
#   -DGYREL_SANITIZE=address  ASan + UBSan on everything; with clang also libFuzzer's coverage
#                             hooks, so the same objects link the fuzz targets (tests/fuzz)
#   -DGYREL_SANITIZE=thread   TSan, for the threaded tests
# Use them with CMAKE_BUILD_TYPE=RelWithDebInfo: JUCE adds -O3 to Release, and Debug turns on
# JUCE's assertions, which stop the process.
set(GYREL_SANITIZE "" CACHE STRING "address (ASan+UBSan and the fuzz targets), thread (TSan) or empty")

if(GYREL_SANITIZE STREQUAL "address")
    set(GYREL_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_options(${GYREL_SANITIZER_FLAGS})
    add_link_options(${GYREL_SANITIZER_FLAGS})
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        add_compile_options(-fsanitize=fuzzer-no-link)
        set(GYREL_FUZZ ON)
    endif()
elseif(GYREL_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(NOT GYREL_SANITIZE STREQUAL "")
    message(FATAL_ERROR "GYREL_SANITIZE must be address, thread or empty, not ${GYREL_SANITIZE}")
endif()
