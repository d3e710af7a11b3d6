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
