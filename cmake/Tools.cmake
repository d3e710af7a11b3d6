# gyrel-render: the plug-in's processor as a command-line renderer (files, demo, plots).
add_executable(gyrel-render
    ${PROJECT_SOURCE_DIR}/tools/render/Render.cpp
    ${PROJECT_SOURCE_DIR}/tools/render/Settings.cpp
    ${PROJECT_SOURCE_DIR}/tools/render/Plot.cpp)
gyrel_use_shared_code(gyrel-render)

# gyrel_bench: the whole processor per block (built, not run by the tests).
find_package(benchmark REQUIRED)
add_executable(gyrel_bench ${PROJECT_SOURCE_DIR}/bench/processor/ProcessorBench.cpp)
gyrel_use_shared_code(gyrel_bench)
target_link_libraries(gyrel_bench PRIVATE benchmark::benchmark)

# gyrel_editor_bench: editor paints with the software renderer and the open editor's message-thread
# cost (built, not run by the tests; the open-editor cases need a display: run under xvfb-run).
# Every file in bench/editor/ adds its cases; SphereBench.cpp carries main.
file(GLOB GYREL_EDITOR_BENCH CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/editor/*.cpp)
add_executable(gyrel_editor_bench ${GYREL_EDITOR_BENCH})
gyrel_use_shared_code(gyrel_editor_bench)
find_package(X11 REQUIRED)
target_link_libraries(gyrel_editor_bench PRIVATE benchmark::benchmark X11::X11)

# gyrel_snapshot: renders the editor to PNG in the states worth looking at (defaults, Panner 2 linked,
# MANUAL, A/B, dynamics, both panners playing, the preset list). The test leaves them in snapshots/.
add_executable(gyrel_snapshot ${PROJECT_SOURCE_DIR}/tools/snapshot/Snapshot.cpp)
gyrel_use_shared_code(gyrel_snapshot)
target_link_libraries(gyrel_snapshot PRIVATE X11::X11)
# Sanitizer trees build only the in-process tests, not this tool.
if(NOT GYREL_SANITIZE)
    add_test(NAME editor_snapshots COMMAND gyrel_snapshot "${CMAKE_BINARY_DIR}/snapshots")
    set_tests_properties(editor_snapshots PROPERTIES LABELS editor TIMEOUT 120)
endif()
