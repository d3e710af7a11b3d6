# gyrel-render: the plug-in's processor as a command-line renderer (files, demo, plots).
add_executable(gyrel-render
    ${PROJECT_SOURCE_DIR}/tools/render/Render.cpp
    ${PROJECT_SOURCE_DIR}/tools/render/Settings.cpp
    ${PROJECT_SOURCE_DIR}/tools/render/InputFile.cpp
    ${PROJECT_SOURCE_DIR}/tools/render/Plot.cpp)
gyrel_use_shared_code(gyrel-render)

# FLAC and Ogg Vorbis for the renderer alone: the plug-in's JUCE stays without codecs, so JUCE's two
# readers are compiled apart, with the plug-in's settings but these two switched on, against
# Debian's libFLAC and libvorbis. The renderer's tests write their FLAC and Ogg files with them.
find_package(PkgConfig REQUIRED)
pkg_check_modules(GYREL_CODECS REQUIRED IMPORTED_TARGET flac vorbisenc vorbisfile vorbis ogg)
add_library(gyrel_render_codecs OBJECT ${PROJECT_SOURCE_DIR}/tools/render/Codecs.cpp)
target_include_directories(gyrel_render_codecs PRIVATE $<TARGET_PROPERTY:Gyrel,INCLUDE_DIRECTORIES>)
target_compile_definitions(gyrel_render_codecs PRIVATE
    "$<FILTER:$<TARGET_PROPERTY:Gyrel,COMPILE_DEFINITIONS>,EXCLUDE,^JUCE_USE_(FLAC|OGGVORBIS)=>"
    JUCE_USE_FLAC=1
    JUCE_USE_OGGVORBIS=1)
target_link_libraries(gyrel_render_codecs PUBLIC PkgConfig::GYREL_CODECS)
# JUCE's FLAC reader shifts negative samples left (defined in C++20, and what every compiler we
# use does); UBSan's C++17 rule would stop the sanitizer tests on it. Our own code keeps the check.
if(GYREL_SANITIZE STREQUAL "address")
    target_compile_options(gyrel_render_codecs PRIVATE -fno-sanitize=shift-base)
endif()
target_link_libraries(gyrel-render PRIVATE gyrel_render_codecs)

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
# MANUAL, A/B, dynamics, both panners playing, the preset list, the list with user presets, the window
# at 75 % and 200 %). The test leaves them in snapshots/ and fails unless each matches its reference in
# tests/editor/snapshots/ pixel for pixel (a mismatch leaves editor-NAME-diff.png beside the picture).
# tests/editor/snapshots/README.md says how to refresh them.
add_executable(gyrel_snapshot ${PROJECT_SOURCE_DIR}/tools/snapshot/Snapshot.cpp)
gyrel_use_shared_code(gyrel_snapshot)
target_link_libraries(gyrel_snapshot PRIVATE X11::X11)
# Sanitizer trees build only the in-process tests, not this tool.
if(NOT GYREL_SANITIZE)
    add_test(NAME editor_snapshots COMMAND gyrel_snapshot "${CMAKE_BINARY_DIR}/snapshots"
        "${PROJECT_SOURCE_DIR}/tests/editor/snapshots")
    set_tests_properties(editor_snapshots PROPERTIES LABELS editor TIMEOUT 120)
endif()

# The art generator draws with the plug-in's own JUCE build rather than compiling JUCE again; the
# images it redraws are committed, so the plug-in does not wait for it.
add_executable(talvo_artgen ${PROJECT_SOURCE_DIR}/tools/artgen/Main.cpp)
gyrel_use_shared_code(talvo_artgen)
