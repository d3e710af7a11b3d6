# The rack images. art/*.png are committed; talvo_artgen redraws them deterministically
# (talvo_artgen <folder>), and the UI tests check that it still reproduces them.
set(TALVO_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)

set(TALVO_TOOL_DEFINITIONS ${GYREL_JUCE_OPTIONS} JUCE_MODAL_LOOPS_PERMITTED=0)

file(GLOB TALVO_ART_FILES CONFIGURE_DEPENDS ${TALVO_ROOT}/art/*.png)
if(TALVO_ART_FILES)
    # Sorted, so the resource tables are alphabetical by name.
    list(SORT TALVO_ART_FILES)
    juce_add_binary_data(TalvoArt NAMESPACE TalvoArt HEADER_NAME TalvoArt.h SOURCES ${TALVO_ART_FILES})
    set_target_properties(TalvoArt PROPERTIES POSITION_INDEPENDENT_CODE ON)
endif()

juce_add_console_app(talvo_artgen PRODUCT_NAME talvo_artgen VERSION ${PROJECT_VERSION})
target_sources(talvo_artgen PRIVATE ${TALVO_ROOT}/tools/artgen/Main.cpp)
target_compile_definitions(talvo_artgen PRIVATE ${TALVO_TOOL_DEFINITIONS})
target_link_libraries(talvo_artgen PRIVATE juce::juce_graphics juce::juce_recommended_config_flags)
