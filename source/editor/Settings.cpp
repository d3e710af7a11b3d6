#include "editor/Settings.h"

#include "presets/UserPresets.h"
#include "processor/WindowScale.h"

namespace settings
{
namespace
{
constexpr const char* kWindowScaleKey = "editor_scale";
constexpr juce::int64 kLargestFile = 64 * 1024; // anything larger is not ours

// The file's lines, or none when it is missing, too large or not text.
juce::StringArray readLines()
{
    const auto f = file();
    if (!f.existsAsFile() || f.getSize() > kLargestFile)
        return {};
    juce::MemoryBlock bytes;
    if (!f.loadFileAsData(bytes)
        || !juce::CharPointer_UTF8::isValidString(static_cast<const char*>(bytes.getData()), (int) bytes.getSize()))
        return {};
    juce::StringArray lines;
    lines.addLines(bytes.toString());
    return lines;
}

// A line without "=" is compared whole, so a bare key also matches. Reading therefore asks for the
// "=" as well, while saving drops such a line.
[[nodiscard]] bool isKey(const juce::String& line, const char* key)
{
    return line.upToFirstOccurrenceOf("=", false, false).trim() == key;
}
} // namespace

juce::File file() { return presets::userFolder("XDG_CONFIG_HOME", ".config").getChildFile("settings.conf"); }

int defaultWindowScale()
{
    // The first line with a usable value wins; one that fromText turns into 0 is passed over.
    for (const auto& line : readLines())
        if (isKey(line, kWindowScaleKey) && line.containsChar('='))
            if (const int percent = windowscale::fromText(line.fromFirstOccurrenceOf("=", false, false)); percent != 0)
                return percent;
    return windowscale::kNormal;
}

bool saveDefaultWindowScale(int percent)
{
    if (!windowscale::isStep(percent))
        return false;
    juce::StringArray lines;
    for (const auto& line : readLines())
        if (line.trim().isNotEmpty() && !isKey(line, kWindowScaleKey))
            lines.add(line);
    lines.add(juce::String(kWindowScaleKey) + "=" + juce::String(percent));

    const auto target = file();
    if (!target.getParentDirectory().createDirectory())
        return false;
    const auto text = (lines.joinIntoString("\n") + "\n").toStdString();
    return presets::writeWhole(target, text.data(), text.size()).isEmpty();
}
} // namespace settings
