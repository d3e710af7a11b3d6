#include "presets/UserPresets.h"

#include "presets/StateBytes.h"

#include <algorithm>

namespace presets
{
namespace
{
constexpr int kPeekBytes = 256; // enough for the wrapper, the XML declaration and the root's name

juce::String problemWith(const juce::File& file)
{
    const auto size = file.getSize();
    if (size == 0)
        return "empty";
    if (size > kMaxPresetBytes)
        return "too large";
    juce::FileInputStream in(file);
    if (!in.openedOk())
        return "unreadable";
    char head[kPeekBytes];
    // A file shorter than the buffer gives a smaller count, and only that many bytes are passed
    // on, since the rest of head is uninitialised.
    const auto got = in.read(head, kPeekBytes);
    if (got <= 0)
        return "unreadable";
    return looksLikeState(head, (size_t) got) ? juce::String() : juce::String("not a Gyrel preset");
}
} // namespace

juce::File userFolder(const char* variable, const char* fallback)
{
    const auto xdg = juce::SystemStats::getEnvironmentVariable(variable, {});
    // Only a path from the root counts: JUCE would also take "~/..." as absolute.
    const auto base = xdg.startsWithChar('/')
                          ? juce::File(xdg)
                          : juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(fallback);
    return base.getChildFile("TALVO").getChildFile("Gyrel");
}

juce::File userPresetFolder() { return userFolder("XDG_DATA_HOME", ".local/share").getChildFile("Presets"); }

juce::String writeWhole(const juce::File& target, const void* data, size_t size)
{
    // The temporary file lives beside the target, so the rename never crosses file systems.
    juce::TemporaryFile temp(target, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out(temp.getFile());
        if (!out.openedOk() || !out.write(data, size))
            return "Cannot write " + target.getFullPathName() + ".";
        out.flush();
        if (out.getStatus().failed())
            return "Cannot write " + target.getFullPathName() + ": " + out.getStatus().getErrorMessage();
    }
    if (!temp.overwriteTargetFileWithTemporary())
        return "Cannot replace " + target.getFullPathName() + ".";
    return {};
}

UserPresets::UserPresets(juce::File f)
    : folder(std::move(f))
{
}

juce::String UserPresets::nameOf(const juce::File& file) { return file.getFileNameWithoutExtension(); }

std::vector<UserPresets::Entry> UserPresets::list() const
{
    std::vector<Entry> out;
    for (const auto& item :
         juce::RangedDirectoryIterator(folder, false, juce::String("*") + kPresetExtension, juce::File::findFiles))
    {
        const auto file = item.getFile();
        // A name no dialog would accept (a hidden file, a control character) is not offered.
        const auto name = nameOf(file);
        // This also skips names with outer spaces: " Pad" comes back as "Pad", and fileFor would
        // refuse the untrimmed name later.
        if (checkName(name).name != name)
            continue;
        out.push_back({name, file, problemWith(file)});
    }
    // Natural order puts "Pad 2" before "Pad 10", where a plain text comparison would not.
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.name.compareNatural(b.name) < 0; });
    return out;
}

UserPresets::Name UserPresets::checkName(const juce::String& typed)
{
    // Trimming comes first, so the tests below and the length limit see the name as it will be
    // stored.
    const auto name = typed.trim();
    if (name.isEmpty())
        return {{}, "Please type a name."};
    // "." and "..", and hidden files a file manager would not show.
    if (name.startsWithChar('.'))
        return {{}, "A preset name cannot start with a dot."};
    if (name.length() > kMaxNameLength)
        return {{}, "The name is too long (at most " + juce::String(kMaxNameLength) + " characters)."};
    for (auto p = name.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c == '/' || c == '\\')
            return {{}, "A preset name cannot contain / or \\."};
        // The ranges are the ASCII controls, delete (0x7f) and 0x80 to 0x9f; 0xa0 and above pass.
        if (c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0))
            return {{}, "A preset name cannot contain control characters."};
    }
    return {name, {}};
}

juce::File UserPresets::fileFor(const juce::String& name) const
{
    // A name from anywhere else (a restored session, a command line) may point out of the folder.
    if (checkName(name).name != name)
        return {};
    return folder.getChildFile(name + kPresetExtension);
}

bool UserPresets::exists(const juce::String& name) const { return fileFor(name).existsAsFile(); }

juce::String UserPresets::save(const juce::String& name, const juce::MemoryBlock& state) const
{
    const auto checked = checkName(name);
    if (checked.error.isNotEmpty())
        return checked.error;
    if (!folder.createDirectory())
        return "Cannot create the preset folder " + folder.getFullPathName() + ".";
    return writeWhole(fileFor(checked.name), state.getData(), state.getSize());
}

juce::String UserPresets::rename(const juce::String& from, const juce::String& to) const
{
    const auto checked = checkName(to);
    if (checked.error.isNotEmpty())
        return checked.error;
    const auto source = fileFor(from);
    if (!source.existsAsFile())
        return "The preset \"" + from + "\" is gone.";
    // The check below must precede the move, because moveFileTo replaces a file already at the
    // target.
    const auto target = fileFor(checked.name);
    // Only a change of letter case may land on the same file (on a case-blind file system).
    if (target.existsAsFile() && target != source)
        return "A preset named \"" + checked.name + "\" already exists.";
    if (!source.moveFileTo(target))
        return "Cannot rename " + source.getFullPathName() + ".";
    return {};
}

juce::String UserPresets::remove(const juce::String& name) const
{
    const auto file = fileFor(name);
    if (!file.existsAsFile())
        return "The preset \"" + name + "\" is gone.";
    if (!file.deleteFile())
        return "Cannot delete " + file.getFullPathName() + ".";
    return {};
}

UserPresets::Loaded UserPresets::read(const juce::File& file)
{
    const auto name = nameOf(file);
    const auto path = file.getFullPathName();
    if (!file.existsAsFile())
        return {{}, path + " does not exist"};
    // A missing file also reports size 0, hence the existence test before this.
    const auto size = file.getSize();
    if (size == 0)
        return {{}, path + " is empty"};
    // Tested before loading, so an oversized file is not pulled into memory; 1048576 bytes still
    // pass.
    if (size > kMaxPresetBytes)
        return {{}, path + " is too large to be a preset"};
    juce::MemoryBlock data;
    if (!file.loadFileAsData(data))
        return {{}, "cannot read " + path};
    const auto xml = readStateXml(data.getData(), (int) data.getSize());
    if (xml == nullptr)
        return {{}, path + " is not a TALVO Gyrel preset or state"};
    // Values that are not numbers are dropped rather than reported, so a preset without an error
    // may hold fewer values than the file, or none.
    return {presetFromState(*xml, kUserCategory, name), {}};
}
} // namespace presets
