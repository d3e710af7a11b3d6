/*
 * Finds, reads and rewrites the settings file that holds the default window scale. Both public
 * scale functions go through readLines, which treats an unusable file as having no lines, so
 * reading then falls back to the normal scale.
 */
#include "editor/Settings.h"

#include "processor/WindowScale.h"

namespace settings
{
namespace
{
constexpr const char* kWindowScaleKey = "editor_scale";
constexpr juce::int64 kLargestFile = 64 * 1024; // anything larger is not ours

juce::File configFolder()
{
    const auto xdg = juce::SystemStats::getEnvironmentVariable("XDG_CONFIG_HOME", {});
    if (xdg.startsWithChar('/')) // only an absolute path counts
        return juce::File(xdg);
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".config");
}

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

juce::File file() { return configFolder().getChildFile("TALVO").getChildFile("Gyrel").getChildFile("settings.conf"); }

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
    // Blank lines and every old copy of the key are dropped and the new one goes last: saving 100
    // turns "editor_scale=x", "a=1" into "a=1", "editor_scale=100".
    juce::StringArray lines;
    for (const auto& line : readLines())
        if (line.trim().isNotEmpty() && !isKey(line, kWindowScaleKey))
            lines.add(line);
    lines.add(juce::String(kWindowScaleKey) + "=" + juce::String(percent));

    const auto target = file();
    if (!target.getParentDirectory().createDirectory())
        return false;
    juce::TemporaryFile temp(target);
    {
        // The inner scope closes the stream before the temporary file replaces the target.
        juce::FileOutputStream out(temp.getFile());
        if (!out.openedOk() || !out.writeText(lines.joinIntoString("\n") + "\n", false, false, nullptr))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temp.overwriteTargetFileWithTemporary();
}
} // namespace settings
