# gyrel_render: runs the processor directly on a test signal (demo files, real-host comparisons).
add_executable(gyrel_render ${PROJECT_SOURCE_DIR}/tools/render/Render.cpp)
gyrel_use_shared_code(gyrel_render)

# gyrel_bench: the whole processor per block (built, not run by the tests).
find_package(benchmark REQUIRED)
add_executable(gyrel_bench ${PROJECT_SOURCE_DIR}/bench/processor/ProcessorBench.cpp)
gyrel_use_shared_code(gyrel_bench)
target_link_libraries(gyrel_bench PRIVATE benchmark::benchmark)

# gyrel_editor_bench: the editor's paint and its message-thread cost while open (needs a display;
# run under xvfb-run). Every file in bench/editor/ adds its cases; main comes from benchmark_main.
file(GLOB GYREL_EDITOR_BENCH CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/editor/*.cpp)
add_executable(gyrel_editor_bench ${GYREL_EDITOR_BENCH})
gyrel_use_shared_code(gyrel_editor_bench)
find_package(X11 REQUIRED)
target_link_libraries(gyrel_editor_bench PRIVATE benchmark::benchmark benchmark::benchmark_main X11::X11)
