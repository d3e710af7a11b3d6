// talvo_artgen <output folder>: redraws the rack images (see ArtDraw.h).
#include "ArtDraw.h"

#include <iostream>

int main(int argc, char* argv[])
{
    // Exit status 2 means the folder argument is missing, 1 that writing failed; arguments after
    // the first are ignored.
    if (argc < 2)
    {
        std::cerr << "usage: talvo_artgen <output folder>\n";
        return 2;
    }
    // A relative argument resolves against the working directory, while an absolute one replaces
    // it; the bytes are read as UTF-8.
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile(juce::String::fromUTF8(argv[1]));
    if (!artgen::writeAll(folder))
    {
        std::cerr << "talvo_artgen: could not write " << folder.getFullPathName() << "\n";
        return 1;
    }
    std::cout << "wrote " << artgen::imageTable().size() << " images to " << folder.getFullPathName() << "\n";
    return 0;
}
