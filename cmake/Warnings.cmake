# Strict warnings for our own code (JUCE's sources are compiled with JUCE's flags).
function(gyrel_warnings target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4)
    else()
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion)
    endif()
endfunction()
