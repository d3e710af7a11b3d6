/*
 * Puts a panner's picture into words for the text panel, with the off state answered before the
 * mode and the link applied last.
 */
#include "editor/SphereText.h"

#include "editor/SpherePicture.h"
#include "processor/Parameters.h"

namespace sphere
{
Lines describe(const PannerPicture& s)
{
    if (s.audible == 0)
        return {"Off (turn up in the mixer)", {}};

    Lines out;
    const auto path = juce::String(params::entry(params::kPaths, s.path).name).toUpperCase();
    switch (s.mode)
    {
        case ob::Mode::manual:
            out.first = "MANUAL, standing still";
            break;
        case ob::Mode::sync:
            out.first = path + ", SYNC";
            // The index is limited to the table: -1 would read the first entry.
            out.second =
                juce::String(kSyncDivs[(size_t) juce::jlimit(0, (int) kSyncDivs.size() - 1, (int) s.division)].label)
                + " per cycle";
            break;
        case ob::Mode::free:
            out.first = path + ", FREE";
            out.second = rateText(s.rate);
            break;
        case ob::Mode::input:
        default:
            out.first = path + ", INPUT";
            out.second = "louder = towards B";
            break;
    }
    // Replaces whatever the mode put in the second line, and fills it in MANUAL, where it is
    // empty.
    if (s.mirrored != 0)
        out.second = "LINKED: mirrors Panner 1";
    return out;
}

// Panners count from 0 in the code and from 1 on screen.
juce::String dragHint(int selected) { return "Drag in the sphere to place Panner " + juce::String(selected + 1) + "."; }
} // namespace sphere
