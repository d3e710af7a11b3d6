set(GYREL_ARTEFACTS "${CMAKE_BINARY_DIR}/Gyrel_artefacts/$<CONFIG>")

# Real hosts: our own JUCE-based host loads the built VST3 and LV2 bundles, and jalv
# (a lilv-based host) instantiates the LV2 bundle on a dummy JACK server.
juce_add_console_app(gyrel_host_tests PRODUCT_NAME "gyrel_host_tests")
file(GLOB GYREL_HOST_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/host/*.cpp)
# The user preset store too, so the tests keep presets where the plug-in and the renderer look.
target_sources(gyrel_host_tests PRIVATE ${GYREL_HOST_TESTS} ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp
    ${PROJECT_SOURCE_DIR}/source/presets/UserPresets.cpp ${PROJECT_SOURCE_DIR}/source/presets/StateBytes.cpp)
# tools/ for the renderer's demo signal and transport, which the renderer's tests share.
target_include_directories(gyrel_host_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/tools
    ${PROJECT_SOURCE_DIR}/source)
target_compile_definitions(gyrel_host_tests PRIVATE
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_LV2=1
    JUCE_MODAL_LOOPS_PERMITTED=1
    ${GYREL_JUCE_OPTIONS}
    GYREL_VST3_PATH="${GYREL_ARTEFACTS}/VST3/TALVO Gyrel.vst3"
    GYREL_LV2_PATH="${GYREL_ARTEFACTS}/LV2/TALVO Gyrel.lv2"
    GYREL_LV2_URI="${GYREL_LV2_URI}"
    GYREL_RENDER_PATH="$<TARGET_FILE:gyrel-render>"
    GYREL_BUILD_DIR="${CMAKE_BINARY_DIR}")
# The editor tests read the screen back through Xlib.
find_package(X11 REQUIRED)
target_link_libraries(gyrel_host_tests PRIVATE
    X11::X11
    juce::juce_audio_processors
    juce::juce_audio_formats
    juce::juce_recommended_config_flags
    GTest::gtest
    gyrel_render_codecs) # the renderer's FLAC and Ogg Vorbis, to write its test files
add_dependencies(gyrel_host_tests Gyrel_VST3 Gyrel_LV2 gyrel-render)
# A settings folder of their own: the window opens at 100 %, whatever size the user picked last.
gtest_discover_tests(gyrel_host_tests DISCOVERY_TIMEOUT 120
    PROPERTIES LABELS host ENVIRONMENT "XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-config")

add_test(NAME jalv_instantiates_lv2
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-jalv
        "${GYREL_ARTEFACTS}/LV2/TALVO Gyrel.lv2" "${GYREL_LV2_URI}")
set_tests_properties(jalv_instantiates_lv2 PROPERTIES LABELS host TIMEOUT 120)

add_test(NAME lv2info_lists_presets
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-lv2-presets
        "${GYREL_ARTEFACTS}/LV2/TALVO Gyrel.lv2" "${GYREL_LV2_URI}")
set_tests_properties(lv2info_lists_presets PROPERTIES LABELS host TIMEOUT 60)

add_test(NAME lv2_host_sees_parameter_values
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-lv2-values
        "${GYREL_ARTEFACTS}/LV2/TALVO Gyrel.lv2" "${GYREL_LV2_URI}")
set_tests_properties(lv2_host_sees_parameter_values PROPERTIES LABELS host TIMEOUT 120)

# The plug-in's own windows in real hosts: the LV2 UI embedded by jalv.gtk3, and the Standalone app
# playing through JACK. Both leave a screenshot in the build folder.
set(GYREL_SCREENSHOTS "${CMAKE_BINARY_DIR}/screenshots")
file(MAKE_DIRECTORY ${GYREL_SCREENSHOTS})
add_test(NAME jalv_shows_lv2_ui
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-jalv-ui
        "${GYREL_ARTEFACTS}/LV2/TALVO Gyrel.lv2" "${GYREL_LV2_URI}" "${GYREL_SCREENSHOTS}/jalv-lv2-ui.png"
        1472x730)
set_tests_properties(jalv_shows_lv2_ui PROPERTIES LABELS host TIMEOUT 120)

# Both again from a saved state at 125 % (at 150 % the window would not fit the tests' 1920 x 1080
# screen): the window opens at that size. In jalv, a window opened at 85 % then grows to 100 % on
# screen with Ctrl =.
add_test(NAME jalv_shows_lv2_ui_at_saved_size
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-jalv-ui
        "${GYREL_ARTEFACTS}/LV2/TALVO Gyrel.lv2" "${GYREL_LV2_URI}" "${GYREL_SCREENSHOTS}/jalv-lv2-ui-125.png"
        1840x913 125)
set_tests_properties(jalv_shows_lv2_ui_at_saved_size PROPERTIES LABELS host TIMEOUT 120)
add_test(NAME jalv_lv2_ui_zooms_with_ctrl_equal
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-jalv-ui
        "${GYREL_ARTEFACTS}/LV2/TALVO Gyrel.lv2" "${GYREL_LV2_URI}" "${GYREL_SCREENSHOTS}/jalv-lv2-ui-85.png"
        1252x621 85 1472x730)
set_tests_properties(jalv_lv2_ui_zooms_with_ctrl_equal PROPERTIES LABELS host TIMEOUT 120)
add_test(NAME standalone_opens_at_saved_size
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-standalone
        "${GYREL_ARTEFACTS}/Standalone/TALVO Gyrel" "${GYREL_SCREENSHOTS}/standalone-125.png" 125 1840)
set_tests_properties(standalone_opens_at_saved_size PROPERTIES LABELS host TIMEOUT 120)

add_test(NAME standalone_runs_on_jack
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-standalone
        "${GYREL_ARTEFACTS}/Standalone/TALVO Gyrel" "${GYREL_SCREENSHOTS}/standalone.png")
set_tests_properties(standalone_runs_on_jack PROPERTIES LABELS host TIMEOUT 120)

# The LV2 description as validators and hosts read it: lv2_validate reports only the errors the
# fixing tool explains, lv2info and the Turtle itself show class, licence, units and hints, and
# Ardour takes the presets for factory ones and shows the units.
add_test(NAME lv2_description_validates
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-lv2-description
        "${GYREL_ARTEFACTS}/LV2/TALVO Gyrel.lv2" "${GYREL_LV2_URI}")
set_tests_properties(lv2_description_validates PROPERTIES LABELS host TIMEOUT 60)

add_test(NAME ardour_reads_lv2_description
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-ardour-lv2-description
        "${GYREL_ARTEFACTS}/LV2/TALVO Gyrel.lv2")
set_tests_properties(ardour_reads_lv2_description PROPERTIES LABELS host TIMEOUT 300)

# A session saved and reopened in Ardour sounds as it did, after a preset chosen from Ardour's menu
# and edits on top of it.
add_test(NAME ardour_session_round_trip
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-ardour-roundtrip "${GYREL_ARTEFACTS}" VST3 LV2)
set_tests_properties(ardour_session_round_trip PROPERTIES LABELS host TIMEOUT 300)

# Ardour 7 headless: bounces of the same timeline range through the plug-in, Sync locked to the song
# position in both formats. Skips when Ardour is not installed.
add_test(NAME ardour_sync_locks_to_timeline
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-ardour-sync "${GYREL_ARTEFACTS}")
set_tests_properties(ardour_sync_locks_to_timeline PROPERTIES LABELS host TIMEOUT 600)

# Ardour's own bypass switch plays the dry track through the plug-in in both formats.
add_test(NAME ardour_bypass_plays_dry
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-ardour-bypass "${GYREL_ARTEFACTS}")
set_tests_properties(ardour_bypass_plays_dry PROPERTIES LABELS host TIMEOUT 300)
