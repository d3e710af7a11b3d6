#pragma once

#include "engine/Params.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <array>
#include <optional>

namespace ids
{
// Per-panner parameter ID: p(0, "rate") is "p1_rate".
juce::String p(int panner, const char* name);
} // namespace ids

struct SyncDiv
{
    const char* label;
    double beats; // one motion cycle, in quarter notes
};

inline constexpr std::array<SyncDiv, 12> kSyncDivs{{
    {"1/16", 0.25},
    {"1/8T", 1.0 / 3.0},
    {"1/8", 0.5},
    {"1/8D", 0.75},
    {"1/4T", 2.0 / 3.0},
    {"1/4", 1.0},
    {"1/4D", 1.5},
    {"1/2", 2.0},
    {"1 bar", 4.0},
    {"2 bars", 8.0},
    {"4 bars", 16.0},
    {"8 bars", 32.0},
}};

// Beats per cycle for a raw "div" value, truncated and limited to the table.
double syncBeats(float rawDiv) noexcept;
// The index in kSyncDivs of the division with that many beats per cycle; -1 when none has exactly
// that many.
int syncDivIndex(double beats) noexcept;
// The division of that many beats per cycle ("1 bar"); empty when none has exactly that many.
const char* syncDivLabel(double beats) noexcept;

// Truncates a raw choice value towards zero and limits it to 0 … top.
int choiceIndex(float raw, int top) noexcept;

// A mixer level at or below this reads "Off" and is silent.
inline constexpr float kLevelOffDb = -59.95f;

// Decibels to gain; -100 dB and below (and NaN) are silence.
float dbToGainOrSilence(float db) noexcept;

// Value-to-text functions of the float parameters (the length argument is ignored).
juce::String percentText(float v, int = 0);
juce::String millisecondsText(float v, int = 0);
juce::String frequencyText(float v, int = 0);
juce::String levelText(float v, int = 0);
juce::String rateText(float v, int = 0);
juce::String degreesText(float v, int = 0);
juce::String positionText(float v, int = 0);
juce::String frontBackText(float v, int = 0);
juce::String decibelText(float v, int = 0);
juce::String characterText(float v, int = 0);
juce::String highPassText(float v, int = 0);
juce::String lowPassText(float v, int = 0);
juce::String signedDecibelText(float v, int = 0);

// Every parameter, defined once: the layout, the processor's handles and snapshot, the editor's
// captions and buttons, the renderer and the LV2 description all read this table.
namespace params
{
enum class Kind
{
    choice,
    toggle,
    real
};

// What a float parameter's label names.
enum class Unit
{
    none,
    hz,
    ms,
    db,
    percent,
    degrees
};
// The label hosts show after a value ("Hz"); empty for none.
const char* label(Unit unit) noexcept;

// One entry of a choice list: the index it stores (an engine enumerator where there is one),
// the name hosts show and saved automation refers to, and the editor's button text where it is
// not the name in capitals.
struct Choice
{
    int index;
    const char* name;
    const char* button = nullptr;
};
template <typename Enum> constexpr Choice choice(Enum value, const char* name, const char* button = nullptr)
{
    return {static_cast<int>(value), name, button};
}

template <size_t N> constexpr bool inIndexOrder(const std::array<Choice, N>& list)
{
    for (size_t i = 0; i < N; ++i)
        if (list[i].index != (int) i)
            return false;
    return true;
}

inline constexpr std::array<Choice, 4> kModes{{
    choice(ob::Mode::sync, "Sync"),
    choice(ob::Mode::free, "Free"),
    choice(ob::Mode::input, "Input"),
    choice(ob::Mode::manual, "Manual"),
}};
inline constexpr std::array<Choice, 4> kPaths{{
    choice(ob::Path::swing, "Swing"),
    choice(ob::Path::gyrel, "Gyrel"),
    choice(ob::Path::figure8, "Figure 8", "FIG 8"),
    choice(ob::Path::drift, "Drift"),
}};
inline constexpr std::array<Choice, 4> kShapes{{
    choice(ob::Shape::smooth, "Smooth"),
    choice(ob::Shape::triangle, "Triangle", "TRI"),
    choice(ob::Shape::ramp, "Ramp"),
    choice(ob::Shape::square, "Square"),
}};
inline constexpr std::array<Choice, 5> kTriggers{{
    choice(ob::Trigger::off, "Off"),
    choice(ob::Trigger::restart, "Restart"),
    choice(ob::Trigger::ab, "A/B"),
    choice(ob::Trigger::speed, "Speed"),
    choice(ob::Trigger::depth, "Depth"),
}};
inline constexpr std::array<Choice, 4> kDynPlaces{{
    choice(ob::DynPlace::off, "Off"),
    choice(ob::DynPlace::panner1, "Panner 1", "PAN 1"),
    choice(ob::DynPlace::direct, "Direct"),
    choice(ob::DynPlace::output, "Output"),
}};
inline constexpr auto kDivs = []
{
    std::array<Choice, kSyncDivs.size()> out{};
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = {(int) i, kSyncDivs[i].label};
    return out;
}();
static_assert(inIndexOrder(kModes) && (int) ob::Mode::manual + 1 == (int) kModes.size());
static_assert(inIndexOrder(kPaths) && (int) ob::Path::drift + 1 == (int) kPaths.size());
static_assert(inIndexOrder(kShapes) && (int) ob::Shape::square + 1 == (int) kShapes.size());
static_assert(inIndexOrder(kTriggers) && (int) ob::Trigger::depth + 1 == (int) kTriggers.size());
static_assert(inIndexOrder(kDynPlaces) && (int) ob::DynPlace::output + 1 == (int) kDynPlaces.size());

struct ChoiceList
{
    const Choice* items = nullptr;
    int size = 0;

    template <size_t N>
    constexpr ChoiceList(const std::array<Choice, N>& list)
        : items(list.data())
        , size((int) N)
    {
    }
    constexpr ChoiceList() = default;
};

// The entry an engine enumerator stands for.
template <typename Enum, size_t N> constexpr const Choice& entry(const std::array<Choice, N>& list, Enum value)
{
    return list[(size_t) std::clamp(static_cast<int>(value), 0, (int) N - 1)];
}

// Words a text uses for the sign of a value: "L 35", "Centre", "R 20".
struct SignedWords
{
    const char* negative;
    const char* zero;
    const char* positive;
};

using ToText = juce::String (*)(float, int);

struct Def
{
    const char* key;  // a global parameter's ID, or what follows "pN_" in a per-panner one
    const char* name; // a per-panner one is shown after "Panner N "
    Kind kind;
    float start = 0.0f, end = 1.0f, interval = 1.0f, skew = 1.0f;
    std::array<float, 2> defaults{}; // Panner 1, Panner 2 (a choice's index; a switch's 0 or 1)
    Unit unit = Unit::none;
    ToText toText = nullptr;            // floats
    const SignedWords* words = nullptr; // floats whose text names the sign in words
    ChoiceList choices{};               // choices
    const char* caption = nullptr;      // the editor's caption where it is not the name
    // Where a knob's value arc starts, in the parameter's units, when not at the start of the range:
    // unity gain or a centre, so that the resting value shows no arc.
    std::optional<float> origin{};

    [[nodiscard]] const char* editorCaption() const noexcept { return caption != nullptr ? caption : name; }
};

// The keys, in host order; the tables below have one row for each, in this order.
enum class PannerParam
{
    mode,
    path,
    shape,
    reverse,
    div,
    rate,
    offset,
    width,
    depth,
    center,
    frontBack,
    distance,
    predelay,
    modDelay,
    trigger,
    sens,
    trigHp,
    count
};
enum class GlobalParam
{
    link,
    dynPlace,
    drive,
    character,
    dynHp,
    dynLp,
    input,
    levelP1,
    levelP2,
    levelDirect,
    mix,
    output,
    gainMatch,
    compare,
    count
};
inline constexpr int kPannerParams = (int) PannerParam::count;
inline constexpr int kGlobalParams = (int) GlobalParam::count;
inline constexpr int kAllParams = 2 * kPannerParams + kGlobalParams;

// Words the texts use for a value's sign.
inline constexpr SignedWords kPositionWords{"L", "Centre", "R"};
inline constexpr SignedWords kFrontBackWords{"Front", "Beside", "Back"};
inline constexpr SignedWords kCharacterWords{"Comp", "Both", "Dirt"};

// Builders of the rows below.
inline constexpr Def choiceDef(const char* key, const char* name, ChoiceList list, int panner1, int panner2)
{
    Def d{key, name, Kind::choice};
    d.end = (float) (list.size - 1);
    d.defaults = {(float) panner1, (float) panner2};
    d.choices = list;
    return d;
}

inline constexpr Def toggleDef(const char* key, const char* name) { return {key, name, Kind::toggle}; }

inline constexpr Def realDef(const char* key, const char* name, float start, float end, float interval, float skew,
                             float panner1, float panner2, Unit unit, ToText toText, const SignedWords* words = nullptr)
{
    Def d{key, name, Kind::real, start, end, interval, skew, {panner1, panner2}, unit, toText, words};
    return d;
}

inline constexpr Def captioned(Def d, const char* caption)
{
    d.caption = caption;
    return d;
}

inline constexpr Def withOrigin(Def d, float origin)
{
    d.origin = origin;
    return d;
}

// Globals have one default; the second column repeats it.
inline constexpr Def globalReal(const char* key, const char* name, float start, float end, float interval, float skew,
                                float def, Unit unit, ToText toText, const SignedWords* words = nullptr)
{
    return realDef(key, name, start, end, interval, skew, def, def, unit, toText, words);
}

template <typename Key> struct Row
{
    Key key;
    Def def;
};

// The parameters, one row each, in host order: to add one, add its key above and its row here.
inline constexpr std::array<Row<PannerParam>, kPannerParams> kPannerTable{{
    {PannerParam::mode, choiceDef("mode", "Motion", kModes, 0, 0)},
    {PannerParam::path, choiceDef("path", "Path", kPaths, 0, 1)},
    {PannerParam::shape, choiceDef("shape", "Shape", kShapes, 0, 0)},
    {PannerParam::reverse, toggleDef("reverse", "Reverse")},
    {PannerParam::div, captioned(choiceDef("div", "Sync Rate", kDivs, 8, 9), "Rate")},
    {PannerParam::rate, realDef("rate", "Rate", 0.02f, 8.0f, 0.001f, 0.35f, 0.25f, 0.25f, Unit::hz, rateText)},
    {PannerParam::offset,
     realDef("offset", "Offset", 0.0f, 360.0f, 1.0f, 1.0f, 0.0f, 0.0f, Unit::degrees, degreesText)},
    {PannerParam::width, realDef("width", "Width", 0.0f, 100.0f, 0.1f, 1.0f, 80.0f, 60.0f, Unit::percent, percentText)},
    {PannerParam::depth, realDef("depth", "Depth", 0.0f, 100.0f, 0.1f, 1.0f, 60.0f, 60.0f, Unit::percent, percentText)},
    {PannerParam::center, withOrigin(realDef("center", "Position", -100.0f, 100.0f, 0.1f, 1.0f, 0.0f, 0.0f, Unit::none,
                                             positionText, &kPositionWords),
                                     0.0f)},
    {PannerParam::frontBack, withOrigin(realDef("front_back", "Front/Back", -100.0f, 100.0f, 0.1f, 1.0f, 0.0f, 0.0f,
                                                Unit::none, frontBackText, &kFrontBackWords),
                                        0.0f)},
    {PannerParam::distance,
     realDef("distance", "Distance", 0.0f, 100.0f, 0.1f, 1.0f, 0.0f, 0.0f, Unit::percent, percentText)},
    {PannerParam::predelay,
     realDef("predelay", "Pre-Delay", 0.0f, 100.0f, 0.1f, 0.5f, 0.0f, 0.0f, Unit::ms, millisecondsText)},
    {PannerParam::modDelay,
     realDef("mod_delay", "Mod Delay", 0.0f, 20.0f, 0.01f, 0.6f, 2.0f, 2.0f, Unit::ms, millisecondsText)},
    {PannerParam::trigger, choiceDef("trigger", "Trigger", kTriggers, 0, 0)},
    {PannerParam::sens,
     realDef("sens", "Sensitivity", 0.0f, 100.0f, 0.1f, 1.0f, 50.0f, 50.0f, Unit::percent, percentText)},
    {PannerParam::trigHp,
     captioned(realDef("trig_hp", "Trigger HP", 20.0f, 5000.0f, 1.0f, 0.3f, 120.0f, 120.0f, Unit::hz, frequencyText),
               "Listen Above")},
}};

inline constexpr std::array<Row<GlobalParam>, kGlobalParams> kGlobalTable{{
    {GlobalParam::link, toggleDef("link", "Link Panners")},
    {GlobalParam::dynPlace, choiceDef("dyn_place", "Dynamics On", kDynPlaces, 0, 0)},
    {GlobalParam::drive, globalReal("drive", "Drive", 0.0f, 24.0f, 0.1f, 1.0f, 6.0f, Unit::db, decibelText)},
    {GlobalParam::character, withOrigin(globalReal("character", "Comp/Dirt", -100.0f, 100.0f, 0.1f, 1.0f, -40.0f,
                                                   Unit::none, characterText, &kCharacterWords),
                                        0.0f)},
    {GlobalParam::dynHp,
     captioned(globalReal("dyn_hp", "Dynamics HP", 20.0f, 1000.0f, 1.0f, 0.4f, 20.0f, Unit::hz, highPassText), "HP")},
    {GlobalParam::dynLp,
     captioned(globalReal("dyn_lp", "Dynamics LP", 1000.0f, 20000.0f, 1.0f, 0.4f, 20000.0f, Unit::hz, lowPassText),
               "LP")},
    {GlobalParam::input,
     withOrigin(globalReal("input", "Input", -24.0f, 12.0f, 0.1f, 1.0f, 0.0f, Unit::db, signedDecibelText), 0.0f)},
    {GlobalParam::levelP1,
     captioned(globalReal("level_p1", "Panner 1 Level", -60.0f, 6.0f, 0.1f, 2.2f, 0.0f, Unit::db, levelText),
               "Panner 1")},
    {GlobalParam::levelP2,
     captioned(globalReal("level_p2", "Panner 2 Level", -60.0f, 6.0f, 0.1f, 2.2f, -60.0f, Unit::db, levelText),
               "Panner 2")},
    {GlobalParam::levelDirect,
     captioned(globalReal("level_direct", "Direct Level", -60.0f, 6.0f, 0.1f, 2.2f, -60.0f, Unit::db, levelText),
               "Direct")},
    {GlobalParam::mix, globalReal("mix", "Mix", 0.0f, 100.0f, 0.1f, 1.0f, 100.0f, Unit::percent, percentText)},
    {GlobalParam::output,
     withOrigin(globalReal("output", "Output", -24.0f, 24.0f, 0.1f, 1.0f, 0.0f, Unit::db, decibelText), 0.0f)},
    {GlobalParam::gainMatch, toggleDef("gain_match", "Gain Match")},
    {GlobalParam::compare, toggleDef("compare", "Compare (Dry)")},
}};

template <typename Key, size_t N> constexpr bool inKeyOrder(const std::array<Row<Key>, N>& table)
{
    for (size_t i = 0; i < N; ++i)
        if ((size_t) table[i].key != i)
            return false;
    return true;
}

static_assert(inKeyOrder(kPannerTable) && inKeyOrder(kGlobalTable));

constexpr const Def& def(PannerParam key) noexcept { return kPannerTable[(size_t) key].def; }
constexpr const Def& def(GlobalParam key) noexcept { return kGlobalTable[(size_t) key].def; }
juce::String id(int panner, PannerParam key);
juce::String id(GlobalParam key);

// One parameter in host order: its definition and its panner (-1 for a global one).
struct Entry
{
    const Def* def;
    int panner;
    int slot; // its key: a PannerParam for a per-panner one, a GlobalParam for a global one
    juce::String id;
    juce::String name; // as hosts show it
};
// All 48, in host order.
const std::array<Entry, kAllParams>& all();
// The entry with this ID, or null.
const Entry* find(const juce::String& id);

// The choice names (hosts, saved automation) and the editor's button texts.
juce::StringArray names(const Def& d);
juce::StringArray buttons(const Def& d);

// The float parameter's range, as the parameter holds it.
juce::NormalisableRange<float> range(const Def& d);

// The value a text stands for, in the parameter's own units, not yet limited to its range: any
// text the parameter shows ("Off", "L 35", "1.50 kHz", "2 bars"), a number with or without the
// parameter's unit, a choice's index. Case and spaces do not matter. None when it cannot be read.
std::optional<double> fromText(const Def& d, const juce::String& text);

// Sets a parameter of the tree by its plain value, as a host would; false when there is none.
bool setPlain(juce::AudioProcessorValueTreeState& tree, const juce::String& id, float plain);

} // namespace params
