# The plug-in: one shared-code library (target Gyrel) wrapped as VST3, LV2 and Standalone,
# plus AU on macOS.
set(GYREL_LV2_URI "https://talvo.audio/plugins/gyrel")

set(GYREL_FORMATS VST3 LV2 Standalone)
if(APPLE)
    list(APPEND GYREL_FORMATS AU)
endif()

juce_add_plugin(Gyrel
    PRODUCT_NAME "TALVO Gyrel"
    COMPANY_NAME "TALVO"
    COMPANY_WEBSITE "https://talvo.audio"
    DESCRIPTION "A spherical motion panner: up to two moving copies of the sound travel around the listener, locked to the song tempo, free-running, following the input level or parked where you put them. A compressor/saturator, a mixer with gain matching and 24 factory presets complete it."
    BUNDLE_ID "audio.talvo.gyrel"
    PLUGIN_MANUFACTURER_CODE Tlvo
    PLUGIN_CODE Gyrl
    FORMATS ${GYREL_FORMATS}
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    COPY_PLUGIN_AFTER_BUILD FALSE
    VST3_CATEGORIES Fx Spatial
    AU_MAIN_TYPE kAudioUnitType_Effect
    LV2URI "${GYREL_LV2_URI}")

file(GLOB GYREL_SOURCES CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/source/processor/*.cpp
    ${PROJECT_SOURCE_DIR}/source/presets/*.cpp
    ${PROJECT_SOURCE_DIR}/source/ui/*.cpp
    ${PROJECT_SOURCE_DIR}/source/editor/*.cpp)
target_sources(Gyrel PRIVATE ${GYREL_SOURCES})
target_include_directories(Gyrel PUBLIC ${PROJECT_SOURCE_DIR}/source)

target_compile_definitions(Gyrel PUBLIC
    ${GYREL_JUCE_OPTIONS}
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_ALSA=1
    JUCE_JACK=1
    # Debian's JUCE does not pass the LV2URI argument into the binary; without this the
    # plug-in would announce its product name and lilv hosts would refuse to load it.
    JucePlugin_LV2URI="${GYREL_LV2_URI}")

target_link_libraries(Gyrel
    PRIVATE
        gyrel_engine
        juce::juce_audio_utils
        juce::juce_gui_extra
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

if(TARGET TalvoArt)
    target_link_libraries(Gyrel PRIVATE TalvoArt)
endif()

# Targets that reuse the shared code (tests, tools) need its includes and definitions,
# but not a second compile of JUCE.
function(gyrel_use_shared_code target)
    target_link_libraries(${target} PRIVATE Gyrel gyrel_engine)
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:Gyrel,COMPILE_DEFINITIONS>)
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:Gyrel,INCLUDE_DIRECTORIES>)
    if(TARGET TalvoArt)
        target_link_libraries(${target} PRIVATE TalvoArt)
    endif()
endfunction()

# JUCE 7.0.5 writes a thin LV2 description (normalised scale points, no units, no class, presets
# that look like a user's); complete it from the plug-in's own parameters after JUCE has written it.
if(TARGET Gyrel_LV2)
    add_executable(gyrel_lv2fix ${PROJECT_SOURCE_DIR}/tools/lv2fix/DescribeBundle.cpp)
    gyrel_use_shared_code(gyrel_lv2fix)
    add_dependencies(Gyrel_LV2 gyrel_lv2fix)
    add_custom_command(TARGET Gyrel_LV2 POST_BUILD
        COMMAND gyrel_lv2fix "$<TARGET_FILE_DIR:Gyrel_LV2>"
        VERBATIM)
endif()
