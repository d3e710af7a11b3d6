# The rack images. art/*.png are committed; talvo_artgen redraws them deterministically
# (talvo_artgen <folder>, built with the tools), and the UI tests check that it still reproduces them.
set(TALVO_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)

file(GLOB TALVO_ART_FILES CONFIGURE_DEPENDS ${TALVO_ROOT}/art/*.png)
if(TALVO_ART_FILES)
    # Sorted, so the resource tables are alphabetical by name.
    list(SORT TALVO_ART_FILES)
    juce_add_binary_data(TalvoArt NAMESPACE TalvoArt HEADER_NAME TalvoArt.h SOURCES ${TALVO_ART_FILES})
    set_target_properties(TalvoArt PROPERTIES POSITION_INDEPENDENT_CODE ON)
endif()
