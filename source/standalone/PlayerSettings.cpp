/*
 * Turns the player's settings into three properties and back, and tempos into text and back. A
 * stored tempo is read by the same parser as a typed one, so both meet the same limits.
 */
#include "PlayerSettings.h"

#include "FileTransport.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace standalone
{
namespace
{
const char* const kFileKey = "playerFile";
const char* const kBpmKey = "playerBpm";
const char* const kInputKey = "playerInput";
const char *const kLiveInput = "live", *const kFileInput = "file";
} // namespace

PlayerSettings readPlayerSettings(const juce::PropertySet& settings)
{
    PlayerSettings p;
    const auto path = settings.getValue(kFileKey);
    // An empty or relative path leaves p.file empty, since JUCE's File expects an absolute one.
    if (juce::File::isAbsolutePath(path))
        p.file = juce::File(path);
    p.bpm = bpmFromText(settings.getValue(kBpmKey), p.bpm);
    p.liveInput = settings.getValue(kInputKey) == kLiveInput;
    return p;
}

void writePlayerSettings(juce::PropertySet& settings, const PlayerSettings& player)
{
    settings.setValue(kFileKey, player.file.getFullPathName());
    settings.setValue(kBpmKey, bpmToText(player.bpm));
    settings.setValue(kInputKey, player.liveInput ? kLiveInput : kFileInput);
}

double bpmFromText(const juce::String& text, double previous)
{
    auto t = text.trim();
    if (t.endsWithIgnoreCase("bpm"))
        t = t.dropLastCharacters(3).trimEnd();
    // The whole text must be a number: "12x" is a typing slip, not 12.
    const auto utf8 = t.toStdString();
    char* end = nullptr;
    const double v = std::strtod(utf8.c_str(), &end);
    // strtod also accepts "inf" and "nan", hence the finite check. "92.5 bpm" gives 92.5 and "500"
    // gives 300.
    if (utf8.empty() || end != utf8.c_str() + utf8.size() || !std::isfinite(v))
        return previous;
    return juce::jlimit(FileTransport::kMinBpm, FileTransport::kMaxBpm, v);
}

juce::String bpmToText(double bpm)
{
    const double rounded = std::round(bpm * 100.0) / 100.0;
    // 92.5 prints as "92.50" and loses its last zero; whole numbers take the other branch, so 120
    // keeps its own.
    return rounded == std::floor(rounded) ? juce::String((int) rounded)
                                          : juce::String(rounded, 2).trimCharactersAtEnd("0");
}
} // namespace standalone
