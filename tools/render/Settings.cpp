#include "Settings.h"

#include "presets/Bank.h"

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

// A number at the start of `text`; `rest` is what follows it, trimmed.
bool readNumber(const juce::String& text, double& number, juce::String& rest)
{
    const std::string s = text.trim().toStdString();
    char* end = nullptr;
    number = std::strtod(s.c_str(), &end);
    if (end == s.c_str())
        return false;
    rest = juce::String(juce::CharPointer_UTF8(end)).trim();
    return true;
}

// The factor a unit typed after a number stands for, or 0 when the unit does not fit the parameter.
double unitFactor(const juce::String& unit, const juce::String& label)
{
    const auto u = squash(unit), l = squash(label);
    if (u.isEmpty() || u == l)
        return 1.0;
    if (l == "hz" && u == "khz")
        return 1000.0;
    if (l == "deg" && (u == juce::String(juce::CharPointer_UTF8("\xc2\xb0")) || u == "degrees"))
        return 1.0;
    return 0.0;
}

// How round a number is: 3 for 1000, 0 for 7, -2 for 0.25. Zero is the roundest of all.
int roundness(double v)
{
    if (v == 0.0)
        return 100;
    for (int k = 5; k > -4; --k)
    {
        const double scaled = v / std::pow(10.0, k);
        if (std::abs(scaled - std::round(scaled)) < 1e-6)
            return k;
    }
    return -4;
}

int editDistance(const juce::String& a, const juce::String& b)
{
    std::vector<int> row((size_t) b.length() + 1);
    for (size_t j = 0; j < row.size(); ++j)
        row[j] = (int) j;
    for (int i = 1; i <= a.length(); ++i)
    {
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

juce::String rangeText(const juce::RangedAudioParameter& p)
{
    const auto& r = p.getNormalisableRange();
    const auto label = p.getLabel();
    return juce::String(r.start) + " .. " + juce::String(r.end) + (label.isEmpty() ? "" : " " + label);
}

juce::String choiceList(const juce::RangedAudioParameter& p)
{
    if (auto* c = dynamic_cast<const juce::AudioParameterChoice*>(&p))
        return c->choices.joinIntoString(", ");
    return "Off, On";
}

bool isChoice(const juce::RangedAudioParameter& p)
{
    return dynamic_cast<const juce::AudioParameterChoice*>(&p) != nullptr
           || dynamic_cast<const juce::AudioParameterBool*>(&p) != nullptr;
}

ParsedValue limited(const juce::RangedAudioParameter& p, double v)
{
    const auto& r = p.getNormalisableRange();
    ParsedValue out;
    out.value = (float) juce::jlimit((double) r.start, (double) r.end, v);
    if (v < r.start || v > r.end)
        out.warning = p.paramID + ": " + juce::String(v) + " is outside " + rangeText(p) + "; limited to "
                      + juce::String(out.value);
    return out;
}
} // namespace

ParsedValue parseValue(const juce::RangedAudioParameter& p, const juce::String& text)
{
    ParsedValue out;
    const auto wanted = squash(text);
    if (wanted.isEmpty())
    {
        out.error = p.paramID + ": no value given";
        return out;
    }

    if (auto* c = dynamic_cast<const juce::AudioParameterChoice*>(&p))
    {
        for (int i = 0; i < c->choices.size(); ++i)
            if (squash(c->choices[i]) == wanted)
                return limited(p, i);
    }
    else if (dynamic_cast<const juce::AudioParameterBool*>(&p) != nullptr)
    {
        if (wanted == "on" || wanted == "true" || wanted == "yes")
            return limited(p, 1.0);
        if (wanted == "off" || wanted == "false" || wanted == "no")
            return limited(p, 0.0);
    }

    double number = 0.0;
    juce::String rest;
    if (readNumber(text, number, rest))
    {
        if (!std::isfinite(number))
        {
            out.error = p.paramID + ": '" + text + "' is not a finite number";
            return out;
        }
        if (isChoice(p) && rest.isEmpty())
        {
            if (number != std::floor(number))
            {
                out.error = p.paramID + ": '" + text + "' is not one of " + choiceList(p) + " or an index from 0";
                return out;
            }
            return limited(p, number);
        }
        if (const double factor = unitFactor(rest, p.getLabel()); !isChoice(p) && factor > 0.0)
            return limited(p, number * factor);
    }

    // Texts the parameter shows for its own values: "L 35", "Off", "1.50 kHz".
    if (!isChoice(p))
    {
        const auto& r = p.getNormalisableRange();
        const double step = r.interval > 0.0f ? r.interval : (r.end - r.start) / 1000.0;
        const int steps = (int) std::llround((r.end - r.start) / step);
        std::vector<double> matches;
        for (int k = 0; k <= steps; ++k)
        {
            const double v = std::min((double) r.end, r.start + k * step);
            if (squash(p.getText(p.convertTo0to1((float) v), 64)) == wanted)
                matches.push_back(v);
        }
        if (!matches.empty())
        {
            // Many values share a text ("Off" covers -60 .. -59.95): take the roundest, then the middle one.
            const double middle = 0.5 * (matches.front() + matches.back());
            const auto best =
                std::max_element(matches.begin(), matches.end(),
                                 [&](double a, double b)
                                 {
                                     const int ra = roundness(a), rb = roundness(b);
                                     return ra != rb ? ra < rb : std::abs(a - middle) > std::abs(b - middle);
                                 });
            out.value = (float) *best;
            return out;
        }
    }

    out.error = p.paramID + ": cannot read '" + text + "'; "
                + (isChoice(p) ? "expected one of " + choiceList(p)
                               : "expected a number in " + rangeText(p) + " or a text such as '"
                                     + p.getText(p.getDefaultValue(), 64) + "'");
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
        if (w.isNotEmpty() && (s.contains(w) || w.contains(s)))
            ranked.emplace_back(-1000 + d, c);
        else if (d <= std::max(2, w.length() / 3))
            ranked.emplace_back(d, c);
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    juce::StringArray out;
    for (size_t i = 0; i < ranked.size() && i < 3; ++i)
        out.add(ranked[i].second);
    return out;
}

int findPreset(const presets::Bank& bank, const juce::String& wanted, juce::String& error)
{
    const int count = (int) bank.presets.size();
    const auto w = squash(wanted);
    if (w.isNotEmpty() && w.containsOnly("0123456789"))
    {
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
        if (squash(names[i]) == w)
            return i;
        if (squash(bare[i]) == w)
        {
            byName = i;
            ++sameName;
        }
    }
    if (sameName == 1)
        return byName;

    error = "no factory preset '" + wanted + "'";
    auto hints = closest(wanted, names);
    for (const auto& name : closest(wanted, bare))
        hints.addIfNotAlreadyThere(names[bare.indexOf(name)]);
    if (!hints.isEmpty())
        error << "; did you mean '" << hints.joinIntoString("', '") << "'?";
    error << " (--list-presets shows them all)";
    return -1;
}

juce::String describe(const juce::RangedAudioParameter& p)
{
    const auto def = p.getText(p.getDefaultValue(), 64);
    juce::String line = p.paramID.paddedRight(' ', 16) + p.getName(64).paddedRight(' ', 24)
                        + ("value " + p.getCurrentValueAsText() + ";").paddedRight(' ', 20);
    if (dynamic_cast<const juce::AudioParameterBool*>(&p) != nullptr)
        return line + "switch, default " + def + "; values Off, On";
    if (isChoice(p))
        return line + "choice, default " + def + "; values " + choiceList(p);
    const auto& r = p.getNormalisableRange();
    return line + "float " + rangeText(p) + ", default " + juce::String(r.convertFrom0to1(p.getDefaultValue())) + " ("
           + def + "); texts " + p.getText(0.0f, 64) + " .. " + p.getText(1.0f, 64);
}
} // namespace render
