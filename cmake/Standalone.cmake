# The Standalone app plays a file through the plug-in. Its player (the clip loader, the transport
# that is the plug-in's play head, the remembered settings and the transport bar) is a library of
# its own that the tests link without the app; the app itself replaces JUCE's default Standalone.
file(GLOB GYREL_STANDALONE_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/source/standalone/*.cpp)
# The renderer's input reader opens WAV, AIFF, FLAC and Ogg Vorbis files for the player too.
add_library(gyrel_standalone STATIC ${GYREL_STANDALONE_SOURCES} ${PROJECT_SOURCE_DIR}/tools/render/InputFile.cpp)
gyrel_use_shared_code(gyrel_standalone)
target_include_directories(gyrel_standalone PRIVATE ${PROJECT_SOURCE_DIR}/tools)
target_link_libraries(gyrel_standalone PUBLIC gyrel_render_codecs)

if(TARGET Gyrel_Standalone)
    target_sources(Gyrel_Standalone PRIVATE ${PROJECT_SOURCE_DIR}/source/standalone/app/StandaloneApp.cpp)
    target_compile_definitions(Gyrel_Standalone PRIVATE JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1)
    target_link_libraries(Gyrel_Standalone PRIVATE gyrel_standalone)
endif()

file(GLOB GYREL_STANDALONE_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/standalone/*.cpp)
target_sources(gyrel_tests PRIVATE ${GYREL_STANDALONE_TESTS})
target_include_directories(gyrel_tests PRIVATE ${PROJECT_SOURCE_DIR}/tools) # the renderer's codecs write test files
target_link_libraries(gyrel_tests PRIVATE gyrel_standalone)

# The clip handover under threads, with the other threaded tests (the thread-sanitizer tree runs them).
target_sources(gyrel_thread_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/standalone/threads/TransportThreadTests.cpp)
target_link_libraries(gyrel_thread_tests PRIVATE gyrel_standalone)

# gyrel_standalone_bench: the loader's resampling and the transport's render (built, not run by the tests).
add_executable(gyrel_standalone_bench ${PROJECT_SOURCE_DIR}/bench/standalone/ClipBench.cpp)
gyrel_use_shared_code(gyrel_standalone_bench)
target_link_libraries(gyrel_standalone_bench PRIVATE gyrel_standalone benchmark::benchmark)
