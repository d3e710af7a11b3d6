set(GYREL_ARTEFACTS "${CMAKE_BINARY_DIR}/Gyrel_artefacts/$<CONFIG>")

# Real hosts: our own JUCE-based host loads the built VST3 and LV2 bundles, and jalv
# (a lilv-based host) instantiates the LV2 bundle on a dummy JACK server.
juce_add_console_app(gyrel_host_tests PRODUCT_NAME "gyrel_host_tests")
file(GLOB GYREL_HOST_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/host/*.cpp)
target_sources(gyrel_host_tests PRIVATE ${GYREL_HOST_TESTS} ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp)
# tools/ for the renderer's demo signal and transport, which the renderer's tests share.
target_include_directories(gyrel_host_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/tools)
target_compile_definitions(gyrel_host_tests PRIVATE
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_LV2=1
    JUCE_MODAL_LOOPS_PERMITTED=1
    ${GYREL_JUCE_OPTIONS}
    GYREL_VST3_PATH="${GYREL_ARTEFACTS}/VST3/TALVO Gyrel.vst3"
    GYREL_LV2_PATH="${GYREL_ARTEFACTS}/LV2/TALVO Gyrel.lv2"
    GYREL_LV2_URI="${GYREL_LV2_URI}"
    GYREL_RENDER_PATH="$<TARGET_FILE:gyrel-render>")
target_link_libraries(gyrel_host_tests PRIVATE
    juce::juce_audio_processors
    juce::juce_audio_formats
    juce::juce_recommended_config_flags
    GTest::gtest)
add_dependencies(gyrel_host_tests Gyrel_VST3 Gyrel_LV2 gyrel-render)
gtest_discover_tests(gyrel_host_tests DISCOVERY_TIMEOUT 120 PROPERTIES LABELS host)

add_test(NAME jalv_instantiates_lv2
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-jalv
        "${GYREL_ARTEFACTS}/LV2/TALVO Gyrel.lv2" "${GYREL_LV2_URI}")
set_tests_properties(jalv_instantiates_lv2 PROPERTIES LABELS host TIMEOUT 120)

add_test(NAME lv2info_lists_presets
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-lv2-presets
        "${GYREL_ARTEFACTS}/LV2/TALVO Gyrel.lv2" "${GYREL_LV2_URI}")
set_tests_properties(lv2info_lists_presets PROPERTIES LABELS host TIMEOUT 60)
