// Completes the LV2 bundle JUCE 7.0.5 writes, from what the plug-in itself reports.
//
//   gyrel_lv2fix BUNDLE_DIR
//
// Run after JUCE has written the bundle (it rewrites every .ttl on each build). What it changes:
// - dsp.ttl, each parameter: scale points in the parameter's own units (JUCE writes them normalised
//   while the range is plain, so hosts would label choices wrongly); units:unit from the parameter's
//   definition; pprop:logarithmic where a frequency or rate range is skewed; labelled scale points for an
//   end of the range the plug-in names in words ("Off").
// - dsp.ttl, the plug-in: its LV2 class from the VST3 categories; doap:Project, which the doap
//   properties need; version numbers that say "stable"; no empty foaf:mbox (hosts show the file's
//   own URI as the e-mail); a licence; the definition of the property JUCE's presets use.
// - ui.ttl: ui:noUserResize is a feature, opts:interface extension data; JUCE lists each as the other.
// - manifest.ttl: each factory preset in its own file under presets/, referenced with rdfs:seeAlso.
//   Hosts take a preset whose file lies inside the plug-in's bundle for the bundle's own, read-only
//   one (Ardour lists it as a factory preset and refuses to delete it); inline in the manifest it
//   looks like one a user saved.
//
// What lv2_validate still reports, on purpose:
// - "Subject not in domain lv2:Port" for lv2:portProperty on the lv2:Parameter properties
//   (enumeration, toggled, logarithmic). LV2 defines lv2:portProperty for ports only, but
//   the parameters are properties, not ports, in JUCE's scheme, and hosts read the hints from
//   exactly there: JUCE's LV2 host makes a parameter discrete or a switch only from these.
#include "processor/GyrelProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
using Lines = std::vector<std::string>;

const std::string marker = "# Completed by gyrel_lv2fix from the plug-in's own parameters.";

struct Failure
{
    std::string what;
};

Lines readLines(const fs::path& path)
{
    std::ifstream in(path);
    if (!in)
        throw Failure{"cannot read " + path.string()};
    Lines lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string joined(const Lines& lines)
{
    std::string text;
    for (const auto& l : lines)
        text += l + '\n';
    return text;
}

// Written beside the target and renamed over it, so a host never reads half a file.
void writeFile(const fs::path& path, const std::string& text)
{
    const fs::path temp = path.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << text;
        out.flush();
        if (!out)
        {
            std::error_code ignored;
            fs::remove(temp, ignored);
            throw Failure{"cannot write " + temp.string()};
        }
    }
    fs::rename(temp, path);
}

std::string number(double v)
{
    std::ostringstream s;
    s << v;
    return s.str();
}

std::string rstrip(std::string s)
{
    while (!s.empty() && std::isspace((unsigned char) s.back()))
        s.pop_back();
    return s;
}

bool endsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The LV2 unit of a parameter, from its definition; a unit missing here is a compiler warning
// (and a parameter without a definition stops the build) rather than a unit left out.
std::optional<std::string> unitFor(const juce::RangedAudioParameter& p)
{
    const auto* entry = params::find(p.paramID);
    if (entry == nullptr)
        throw Failure{"no definition for the parameter \"" + p.paramID.toStdString() + "\""};
    switch (entry->def->unit)
    {
        case params::Unit::hz:
            return "units:hz";
        case params::Unit::ms:
            return "units:ms";
        case params::Unit::db:
            return "units:db";
        case params::Unit::percent:
            return "units:pc";
        case params::Unit::degrees:
            return "units:degree";
        case params::Unit::none:
            break;
    }
    return std::nullopt;
}

// Index of the line ending the Turtle statement that starts at `first`.
size_t statementEnd(const Lines& lines, size_t first)
{
    for (size_t i = first; i < lines.size(); ++i)
        if (endsWith(rstrip(lines[i]), " ."))
            return i;
    throw Failure{"unterminated statement at line " + std::to_string(first + 1)};
}

size_t findLine(const Lines& lines, const std::string& exact, size_t from = 0)
{
    for (size_t i = from; i < lines.size(); ++i)
        if (rstrip(lines[i]) == exact)
            return i;
    throw Failure{"JUCE's bundle has no line \"" + exact + "\""};
}

// Closes the statement at `end` with `extra` lines added to it.
void extendStatement(Lines& lines, size_t end, const Lines& extra)
{
    if (extra.empty())
        return;
    auto last = rstrip(lines[end]);
    lines[end] = last.substr(0, last.size() - 2) + " ;";
    Lines added = extra;
    added.back() += " .";
    lines.insert(lines.begin() + (long) end + 1, added.begin(), added.end());
}

bool hasDigit(const juce::String& s) { return s.containsAnyOf("0123456789"); }

void describeParameter(Lines& lines, const juce::RangedAudioParameter& p)
{
    const std::string id = p.getParameterID().toStdString();
    const size_t first = findLine(lines, "plug:" + id);
    const size_t end = statementEnd(lines, first);

    // Scale points JUCE wrote normalised become the plain values the plug-in reads back.
    const std::regex value(R"(^(\s*rdf:value\s+)([-0-9.eE+]+)(\s*;\s*)$)");
    for (size_t i = first; i <= end; ++i)
    {
        std::smatch m;
        if (std::regex_match(lines[i], m, value))
            lines[i] = m[1].str() + number(p.convertFrom0to1(std::stof(m[2]))) + m[3].str();
    }

    Lines extra;
    const auto unit = unitFor(p);
    if (unit)
        extra.push_back("\tunits:unit " + *unit + " ;");

    if (!p.isDiscrete())
    {
        const auto& range = p.getNormalisableRange();
        if (unit == "units:hz" && range.skew != 1.0f)
            extra.push_back("\tlv2:portProperty pprop:logarithmic ;");
        for (const float end01 : {0.0f, 1.0f})
        {
            const auto text = p.getText(end01, 1024);
            if (!hasDigit(text))
                extra.push_back("\tlv2:scalePoint [ rdfs:label \"" + text.toStdString() + "\" ; rdf:value "
                                + number(p.convertFrom0to1(end01)) + " ] ;");
        }
    }
    if (!extra.empty())
        extra.back().resize(extra.back().size() - 2); // the statement's own " ." closes it
    extendStatement(lines, end, extra);
}

// LV2 counts a version stable when its minor number is even and not zero; each release x.y.z of
// the plug-in maps to minor 2 × (100x + y), micro z, so the order of releases is kept.
std::pair<int, int> lv2Version(const juce::String& version)
{
    const auto parts = juce::StringArray::fromTokens(version, ".", "");
    if (parts.size() != 3)
        throw Failure{"version \"" + version.toStdString() + "\" is not major.minor.micro"};
    return {2 * (100 * parts[0].getIntValue() + parts[1].getIntValue()), parts[2].getIntValue()};
}

std::string lv2ClassFor(const juce::String& vst3Categories)
{
    static const std::map<juce::String, std::string> classes{
        {"Spatial", "lv2:SpatialPlugin"},      {"Reverb", "lv2:ReverbPlugin"},
        {"Delay", "lv2:DelayPlugin"},          {"EQ", "lv2:EQPlugin"},
        {"Dynamics", "lv2:DynamicsPlugin"},    {"Filter", "lv2:FilterPlugin"},
        {"Distortion", "lv2:DistortionPlugin"}};
    std::string result;
    for (const auto& c : juce::StringArray::fromTokens(vst3Categories, "|", ""))
        if (const auto it = classes.find(c); it != classes.end())
            result += " , " + it->second;
    return result;
}

void describePlugin(Lines& lines, const std::string& uri, const std::string& programProperty)
{
    const size_t first = findLine(lines, "<" + uri + ">");
    const size_t end = statementEnd(lines, first);
    const auto [minor, micro] = lv2Version(JucePlugin_VersionString);
    const std::string licence = uri + ":licence";

    Lines out(lines.begin(), lines.begin() + (long) first);
    for (size_t i = first; i <= end; ++i)
    {
        const auto line = rstrip(lines[i]);
        if (line == "\ta lv2:Plugin ;")
            out.push_back("\ta lv2:Plugin" + lv2ClassFor(JucePlugin_Vst3Category) + " , doap:Project ;");
        else if (line.rfind("\tlv2:minorVersion ", 0) == 0)
            out.push_back("\tlv2:minorVersion " + std::to_string(minor) + " ;");
        else if (line.rfind("\tlv2:microVersion ", 0) == 0)
            out.push_back("\tlv2:microVersion " + std::to_string(micro) + " ;");
        else if (line == "\t\tfoaf:mbox <> ;")
            continue;
        else if (line.rfind("\tdoap:description ", 0) == 0)
        {
            out.push_back(line);
            out.push_back("\tdoap:license <" + licence + "> ;");
        }
        else
            out.push_back(lines[i]);
    }
    out.insert(out.end(), lines.begin() + (long) end + 1, lines.end());

    // No licence has been granted for the plug-in: say so rather than name an open one.
    out.push_back("");
    out.push_back("<" + licence + ">");
    out.push_back("\trdfs:label \"Proprietary\" ;");
    out.push_back(std::string("\trdfs:comment \"Copyright ") + JucePlugin_Manufacturer + ". All rights reserved.\" .");
    out.push_back("");
    out.push_back("<" + programProperty + ">");
    out.push_back("\ta rdf:Property ;");
    out.push_back("\trdfs:label \"factory program\" ;");
    out.push_back("\trdfs:comment \"The factory program a preset's state selects, by index.\" ;");
    out.push_back("\trdfs:range xsd:int .");
    lines = std::move(out);
}

void fixUi(Lines& lines)
{
    // Drops `item` from the list that follows `predicate`, when JUCE put it there.
    const auto drop = [&lines](const std::string& predicate, const std::string& item)
    {
        for (size_t i = 0; i < lines.size(); ++i)
        {
            if (rstrip(lines[i]) != "\t" + predicate)
                continue;
            for (size_t j = i + 1; j < lines.size() && !rstrip(lines[j]).empty(); ++j)
                if (rstrip(lines[j]) == "\t\t" + item + " ,")
                {
                    lines.erase(lines.begin() + (long) j);
                    return;
                }
        }
    };
    drop("lv2:extensionData", "ui:noUserResize");
    drop("lv2:optionalFeature", "opts:interface");
}

std::string slug(const std::string& label)
{
    std::string s;
    for (const char c : label)
    {
        if (std::isalnum((unsigned char) c))
            s += (char) std::tolower((unsigned char) c);
        else if (!s.empty() && s.back() != '-')
            s += '-';
    }
    while (!s.empty() && s.back() == '-')
        s.pop_back();
    return s;
}

struct Presets
{
    Lines manifest;
    std::vector<std::pair<std::string, std::string>> files; // name, text
    std::string programProperty;
};

// Moves each preset statement out of the manifest into a file of its own.
Presets splitPresets(const Lines& manifest, int expected)
{
    Presets result;
    Lines prefixes;
    for (const auto& l : manifest)
        if (l.rfind("@prefix", 0) == 0)
            prefixes.push_back(l);

    const std::regex label(R"re(^\s*rdfs:label\s+"(.*)"\s*;\s*$)re");
    const std::regex program(R"re(state:state\s+\[\s*<([^>]+)>)re");
    int count = 0;
    for (size_t i = 0; i < manifest.size(); ++i)
    {
        const size_t end = (rstrip(manifest[i]).rfind('<', 0) == 0) ? statementEnd(manifest, i) : i;
        const bool preset = end > i && rstrip(manifest[i + 1]) == "\ta pset:Preset ;";
        if (!preset)
        {
            result.manifest.push_back(manifest[i]);
            continue;
        }
        std::string name;
        std::smatch m;
        for (size_t j = i; j <= end; ++j)
        {
            if (std::regex_match(manifest[j], m, label))
                name = m[1];
            else if (std::regex_search(manifest[j], m, program))
                result.programProperty = m[1];
        }
        if (name.empty())
            throw Failure{"preset without a label at manifest line " + std::to_string(i + 1)};
        ++count;
        char number[8];
        std::snprintf(number, sizeof number, "%02d", count);
        const std::string file = "presets/" + std::string(number) + "-" + slug(name) + ".ttl";

        Lines own = prefixes;
        own.push_back("");
        own.insert(own.end(), manifest.begin() + (long) i, manifest.begin() + (long) end + 1);
        result.files.emplace_back(file, joined(own));

        for (size_t j = i; j <= end; ++j)
        {
            if (manifest[j].find("state:state") != std::string::npos)
                continue;
            result.manifest.push_back(manifest[j]);
        }
        // The last kept line is the label's; it now leads to the preset's file.
        result.manifest.push_back("\trdfs:seeAlso <" + file + "> .");
        i = end;
    }
    if (count != expected)
        throw Failure{"the manifest lists " + std::to_string(count) + " presets, the plug-in has "
                      + std::to_string(expected)};
    if (result.programProperty.empty())
        throw Failure{"no preset states the program property"};
    return result;
}

bool completed(const Lines& lines) { return !lines.empty() && lines.front() == marker; }

void describe(const fs::path& bundle)
{
    // Each file is marked when done, and the manifest is written last: a second run (or one after an
    // interrupted run) completes only what is left.
    const auto dspPath = bundle / "dsp.ttl";
    const auto manifestPath = bundle / "manifest.ttl";
    auto dsp = readLines(dspPath);
    auto manifest = readLines(manifestPath);
    if (completed(dsp) && completed(manifest))
    {
        std::cout << "already completed: " << bundle << "\n";
        return;
    }

    GyrelProcessor processor;
    auto presets = splitPresets(manifest, processor.getNumPrograms());

    if (!completed(dsp))
    {
        for (auto* parameter : processor.getParameters())
        {
            const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*>(parameter);
            if (ranged == nullptr)
                throw Failure{"a parameter without a range"};
            describeParameter(dsp, *ranged);
        }
        describePlugin(dsp, JucePlugin_LV2URI, presets.programProperty);
        dsp.insert(dsp.begin(), marker);
    }
    auto ui = readLines(bundle / "ui.ttl");
    fixUi(ui);
    presets.manifest.insert(presets.manifest.begin(), marker);

    // The preset files first, the manifest that refers to them last.
    const auto dir = bundle / "presets";
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& [name, text] : presets.files)
        writeFile(bundle / name, text);
    writeFile(bundle / "ui.ttl", joined(ui));
    writeFile(dspPath, joined(dsp));
    writeFile(manifestPath, joined(presets.manifest));
    std::cout << "described " << processor.getParameters().size() << " parameters and " << presets.files.size()
              << " presets in " << bundle << "\n";
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: gyrel_lv2fix BUNDLE_DIR\n";
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juce;
    try
    {
        describe(argv[1]);
    }
    catch (const Failure& f)
    {
        std::cerr << "gyrel_lv2fix: " << f.what << "\n";
        return 1;
    }
    catch (const std::exception& e)
    {
        std::cerr << "gyrel_lv2fix: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
