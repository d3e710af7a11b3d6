# gyrel_render: runs the processor directly on a test signal (demo files, real-host comparisons).
add_executable(gyrel_render ${PROJECT_SOURCE_DIR}/tools/render/Render.cpp)
gyrel_use_shared_code(gyrel_render)

# gyrel_bench: the whole processor per block (built, not run by the tests).
find_package(benchmark REQUIRED)
add_executable(gyrel_bench ${PROJECT_SOURCE_DIR}/bench/processor/ProcessorBench.cpp)
gyrel_use_shared_code(gyrel_bench)
target_link_libraries(gyrel_bench PRIVATE benchmark::benchmark)

# gyrel_editor_bench: editor paints with the software renderer (built, not run by the tests).
add_executable(gyrel_editor_bench ${PROJECT_SOURCE_DIR}/bench/editor/SphereBench.cpp)
gyrel_use_shared_code(gyrel_editor_bench)
target_link_libraries(gyrel_editor_bench PRIVATE benchmark::benchmark)
