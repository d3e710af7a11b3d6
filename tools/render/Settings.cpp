#include "Settings.h"

#include "presets/Bank.h"
#include "processor/Parameters.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace render
{
namespace
{
// Lower case without white space: how names and value texts are compared, so that "L35",
// "l 35" and "L 35" all read the same.
juce::String squash(const juce::String& s) { return s.toLowerCase().removeCharacters(" \t\r\n"); }

// Counts the fewest single-character insertions, deletions and replacements that turn one string
// into the other, keeping one row of the table: "gyrl" to "gyrel" is 1.
int editDistance(const juce::String& a, const juce::String& b)
{
    std::vector<int> row((size_t) b.length() + 1);
    for (size_t j = 0; j < row.size(); ++j)
        row[j] = (int) j;
    for (int i = 1; i <= a.length(); ++i)
    {
        // Holds the previous row's cell to the left of the current one, which the row has already
        // overwritten by the time it is needed.
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= b.length(); ++j)
        {
            const int up = row[(size_t) j];
            row[(size_t) j] = std::min({up + 1, row[(size_t) j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row.back();
}

// The parameter's ID must be in the params table: the assertion checks this in debug builds only,
// and the result is dereferenced either way.
const params::Def& definition(const juce::RangedAudioParameter& p)
{
    const auto* entry = params::find(p.paramID);
    jassert(entry != nullptr);
    return *entry->def;
}

juce::String rangeText(const params::Def& d)
{
    const juce::String label = params::label(d.unit);
    return juce::String(d.start) + " .. " + juce::String(d.end) + (label.isEmpty() ? "" : " " + label);
}

juce::String choiceList(const params::Def& d)
{
    return d.kind == params::Kind::choice ? params::names(d).joinIntoString(", ") : juce::String("Off, On");
}

// What a value of this parameter may be, for an error message.
juce::String expected(const juce::RangedAudioParameter& p, const params::Def& d)
{
    switch (d.kind)
    {
        case params::Kind::choice:
            return "one of " + choiceList(d) + " or an index from 0";
        case params::Kind::toggle:
            return "one of " + choiceList(d);
        case params::Kind::real:
            break;
    }
    return "a number in " + rangeText(d) + " or a text such as '" + p.getText(p.getDefaultValue(), 64) + "'";
}

// Both ends of the range are valid and give no warning, since the check is made on the value
// before limiting.
ParsedValue limited(const juce::RangedAudioParameter& p, const params::Def& d, double v)
{
    ParsedValue out;
    out.value = (float) juce::jlimit((double) d.start, (double) d.end, v);
    if (v < d.start || v > d.end)
        out.warning = p.paramID + ": " + juce::String(v) + " is outside " + rangeText(d) + "; limited to "
                      + juce::String(out.value);
    return out;
}
} // namespace

ParsedValue parseValue(const juce::RangedAudioParameter& p, const juce::String& text)
{
    const auto& d = definition(p);
    ParsedValue out;
    // The finite test must come before the range check: a NaN compares false with both ends, so it
    // would pass without a warning. Names such as "Off" read as 0 here and go on to fromText.
    if (text.trim().isEmpty())
        out.error = p.paramID + ": no value given";
    else if (!std::isfinite(text.trim().getDoubleValue()))
        out.error = p.paramID + ": '" + text + "' is not a finite number";
    else if (const auto v = params::fromText(d, text))
        return limited(p, d, *v);
    else
        out.error = p.paramID + ": cannot read '" + text + "'; expected " + expected(p, d);
    return out;
}

juce::StringArray closest(const juce::String& wanted, const juce::StringArray& candidates)
{
    const auto w = squash(wanted);
    std::vector<std::pair<int, juce::String>> ranked;
    for (const auto& c : candidates)
    {
        const auto s = squash(c);
        const int d = editDistance(w, s);
        // Containment outranks any mere likeness through the -1000. "room" is 8 edits from
        // "bigroomswirl", far over its limit of 2, yet ranks at -992. Otherwise the limit grows
        // with the typed length: 12 letters allow 4 edits.
        if (w.isNotEmpty() && (s.contains(w) || w.contains(s)))
            ranked.emplace_back(-1000 + d, c);
        else if (d <= std::max(2, w.length() / 3))
            ranked.emplace_back(d, c);
    }
    // Stable, so equally close names keep the order of the candidates.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    juce::StringArray out;
    for (size_t i = 0; i < ranked.size() && i < 3; ++i)
        out.add(ranked[i].second);
    return out;
}

int findUserPreset(const std::vector<presets::UserPresets::Entry>& users, const juce::String& wanted)
{
    const auto w = squash(wanted);
    for (size_t i = 0; i < users.size(); ++i)
        if (squash(users[i].name) == w || squash(presets::userPresetLabel(users[i].name)) == w)
            return (int) i;
    return -1;
}

int findPreset(const presets::Bank& bank, const juce::String& wanted, juce::String& error,
               const juce::StringArray& others)
{
    const int count = (int) bank.presets.size();
    const auto w = squash(wanted);
    if (w.isNotEmpty() && w.containsOnly("0123456789"))
    {
        // Six or more digits count as out of range without being converted, so a long number
        // cannot overflow into a valid index.
        const int index = w.length() < 6 ? w.getIntValue() : count;
        if (index < count)
            return index;
        error = "no factory preset number " + wanted + " (there are " + juce::String(count) + ", 0 .. "
                + juce::String(count - 1) + ")";
        return -1;
    }

    juce::StringArray names, bare;
    int byName = -1, sameName = 0;
    for (int i = 0; i < count; ++i)
    {
        names.add(bank.presets[(size_t) i].fullName());
        bare.add(bank.presets[(size_t) i].name);
        // A full name wins at once, even when bare names matched earlier in the loop.
        if (squash(names[i]) == w)
            return i;
        if (squash(bare[i]) == w)
        {
            byName = i;
            ++sameName;
        }
    }
    // A bare name shared by several presets is ambiguous and ends in the error.
    if (sameName == 1)
        return byName;

    error = "no preset '" + wanted + "'";
    auto hints = closest(wanted, names);
    hints.addArray(closest(wanted, others));
    // Bare names are ranked separately because the category's letters would push a small typo over
    // the limit; the hint still shows the full name.
    for (const auto& name : closest(wanted, bare))
        hints.addIfNotAlreadyThere(names[bare.indexOf(name)]);
    if (!hints.isEmpty())
        error << "; did you mean '" << hints.joinIntoString("', '") << "'?";
    error << " (--list-presets shows them all)";
    return -1;
}

juce::String describe(const juce::RangedAudioParameter& p)
{
    const auto& d = definition(p);
    const auto def = p.getText(p.getDefaultValue(), 64);
    juce::String line = p.paramID.paddedRight(' ', 16) + p.getName(64).paddedRight(' ', 24)
                        + ("value " + p.getCurrentValueAsText() + ";").paddedRight(' ', 20);
    if (d.kind == params::Kind::toggle)
        return line + "switch, default " + def + "; values " + choiceList(d);
    if (d.kind == params::Kind::choice)
        return line + "choice, default " + def + "; values " + choiceList(d);
    // The default is stored normalised, so it is converted back to the parameter's units; 0 and 1
    // give the texts at the two ends.
    return line + "float " + rangeText(d) + ", default "
           + juce::String(params::range(d).convertFrom0to1(p.getDefaultValue())) + " (" + def + "); texts "
           + p.getText(0.0f, 64) + " .. " + p.getText(1.0f, 64);
}
} // namespace render
