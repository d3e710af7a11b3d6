#include "processor/Parameters.h"
#include "processor/GyrelProcessor.h"

#include <cmath>

namespace ids
{
// Panners count from 0 in code but from 1 in ids: panner 0 with key "x" gives "p1_x". Saved states
// and presets find parameters by id, so this form has to stay.
juce::String p(int panner, const char* name) { return "p" + juce::String(panner + 1) + "_" + name; }
} // namespace ids

// Truncates between the limits: with top 3, a raw 2.9 gives 2 and 5 gives 3. A negative or NaN
// value gives 0.
int choiceIndex(float raw, int top) noexcept
{
    // Comparing as float first keeps huge or NaN raw values away from the int cast.
    if (!(raw >= 0.0f))
        return 0;
    if (raw >= (float) top)
        return top;
    return (int) raw;
}

// Amplitude gain, 10^(dB / 20): 20 dB gives 10 and -6 dB about 0.5. At -100 dB and below the
// result is exactly 0, as it is for NaN, which fails the comparison.
float dbToGainOrSilence(float db) noexcept { return db > -100.0f ? std::pow(10.0f, 0.05f * db) : 0.0f; }

// The index is limited to the table, so the result is one of its entries even for a stray raw
// value.
double syncBeats(float rawDiv) noexcept
{
    return kSyncDivs[(size_t) choiceIndex(rawDiv, (int) kSyncDivs.size() - 1)].beats;
}

int syncDivIndex(double beats) noexcept
{
    for (size_t k = 0; k < kSyncDivs.size(); ++k)
        if (kSyncDivs[k].beats == beats)
            return (int) k;
    return -1;
}

const char* syncDivLabel(double beats) noexcept
{
    const int k = syncDivIndex(beats);
    return k < 0 ? "" : kSyncDivs[(size_t) k].label;
}

namespace
{
// Nearest integer, ties to even (the default rounding mode).
int rounded(float v) { return (int) std::nearbyint(v); }

juce::String signedWord(float v, const params::SignedWords& w)
{
    // Rounding comes before the sign test, so -0.4 shows the zero word and not a negative word
    // with 0.
    const int r = rounded(v);
    if (r == 0)
        return w.zero;
    return r < 0 ? juce::String(w.negative) + " " + juce::String(-r) : juce::String(w.positive) + " " + juce::String(r);
}

// The bytes are marked as UTF-8 because juce::String expects plain char literals to be ASCII.
juce::String degreeSign() { return juce::String(juce::CharPointer_UTF8("\xc2\xb0")); }
} // namespace

// The ignored second argument, here and in the functions below, is the maximum length JUCE passes
// to a value-to-text function.
juce::String percentText(float v, int) { return juce::String(v, 0) + "%"; }

juce::String millisecondsText(float v, int)
{
    // The threshold looks at the unrounded value: 9.97 shows "10.0 ms", while 10 shows "10 ms".
    return (v < 10.0f ? juce::String(v, 1) : juce::String(rounded(v))) + " ms";
}

juce::String frequencyText(float v, int)
{
    // 1500 shows "1.50 kHz" and 12000 shows "12.0 kHz". Just below the threshold, 999.6 still
    // rounds to "1000 Hz".
    if (v >= 1000.0f)
        return juce::String(v / 1000.0f, v < 10000.0f ? 2 : 1) + " kHz";
    return juce::String(rounded(v)) + " Hz";
}

juce::String levelText(float v, int)
{
    if (v <= kLevelOffDb)
        return "Off";
    return (v > 0.0f ? "+" : "") + juce::String(v, 1) + " dB";
}

juce::String rateText(float v, int) { return juce::String(v, v < 1.0f ? 2 : 1) + " Hz"; }

juce::String degreesText(float v, int) { return juce::String(rounded(v)) + degreeSign(); }

juce::String positionText(float v, int) { return signedWord(v, params::kPositionWords); }

juce::String frontBackText(float v, int) { return signedWord(v, params::kFrontBackWords); }

juce::String decibelText(float v, int) { return juce::String(v, 1) + " dB"; }

juce::String characterText(float v, int) { return signedWord(v, params::kCharacterWords); }

// A small band reads as off, not one exact value: 20.4 shows "Off" and 21 shows "21 Hz".
juce::String highPassText(float v, int) { return v <= 20.5f ? juce::String("Off") : juce::String(rounded(v)) + " Hz"; }

juce::String lowPassText(float v, int)
{
    return v >= 19950.0f ? juce::String("Off") : juce::String(v / 1000.0f, 1) + " kHz";
}

juce::String signedDecibelText(float v, int) { return (v > 0.0f ? "+" : "") + juce::String(v, 1) + " dB"; }

namespace params
{
namespace
{
// A typographic minus (U+2212) reads as a hyphen.
juce::String plainMinus(const juce::String& s) { return s.replace(juce::CharPointer_UTF8("\xe2\x88\x92"), "-"); }

// Lower case without white space: how names and texts are compared, so that "L35", "l 35" and
// "L 35" read the same.
juce::String squash(const juce::String& s) { return plainMinus(s).toLowerCase().removeCharacters(" \t\r\n"); }

// A number at the start of `text` (locale-independent); `rest` is what follows it, trimmed.
bool readNumber(const juce::String& text, double& number, juce::String& rest)
{
    // The trimmed copy has to stay alive as long as p and start, which point into its characters.
    const auto trimmed = plainMinus(text).trimStart();
    auto p = trimmed.getCharPointer();
    const auto start = p;
    number = juce::CharacterFunctions::readDoubleValue(p);
    // No digit consumed means that no number was there, although readDoubleValue gives 0. Words
    // for infinity or NaN get past this test, so callers check isfinite themselves.
    if (!juce::String(start, p).containsAnyOf("0123456789") && std::isfinite(number))
        return false;
    rest = juce::String(p).trim();
    return true;
}

// A whole number with nothing after it: a choice's index or a switch's 0 or 1.
std::optional<double> readIndex(const juce::String& text)
{
    double number = 0.0;
    juce::String rest;
    // "2" and "2.0" pass, "2.5" and "2 Hz" do not. The range is not checked here; a parameter's
    // read function limits the result.
    if (readNumber(text, number, rest) && rest.isEmpty() && std::isfinite(number) && number == std::floor(number))
        return number;
    return std::nullopt;
}

// The factor a unit typed after a number stands for, or 0 when it does not fit the parameter.
double unitFactor(const juce::String& typed, Unit unit)
{
    // A bare number counts as being in the parameter's own unit. "1.5 kHz" on a hertz parameter
    // gives 1.5 * 1000 = 1500, while "5 dB" on it gives 0 and the text is refused.
    const auto u = squash(typed);
    if (u.isEmpty() || u == squash(label(unit)))
        return 1.0;
    if (unit == Unit::hz && u == "khz")
        return 1000.0;
    if (unit == Unit::degrees && (u == squash(degreeSign()) || u == "degrees"))
        return 1.0;
    return 0.0;
}

// Some texts change precision at a threshold: "1.00 Hz" is shown for 0.999, "1.0 Hz" for 1. When
// the step nearest the number shows another text than the one typed, a near step showing it wins.
double stepShowing(const Def& d, double v, const juce::String& wanted)
{
    const auto r = range(d);
    const auto showing = [&](double x)
    {
        // Limiting comes first, so that steps tried beyond an end of the range fall back to that
        // end. The optional tells whether the text matched; a matching value of 0 still counts as
        // found.
        const float at = r.snapToLegalValue((float) juce::jlimit((double) d.start, (double) d.end, x));
        return squash(d.toText(at, 0)) == wanted ? std::optional<float>(at) : std::nullopt;
    };
    if (showing(v))
        return v;
    // Searches outwards, so the nearest matching step wins, and the lower one when both sides
    // match at the same distance. After 16 steps each way the typed number is kept as it is.
    for (int k = 1; k <= 16; ++k)
        for (const double x : {v - k * (double) d.interval, v + k * (double) d.interval})
            if (const auto at = showing(x))
                return *at;
    return v;
}

// Tries the texts of the range's ends, then the direction words, then a plain number with an
// optional unit. `wanted` must be the squashed form of `text`, since it is compared with squashed
// texts.
std::optional<double> readReal(const Def& d, const juce::String& text, const juce::String& wanted)
{
    // Ends the text names in words ("Off").
    for (const float end : {d.start, d.end})
        if (squash(d.toText(end, 0)) == wanted)
            return end;

    double number = 0.0;
    juce::String rest;
    if (d.words != nullptr)
    {
        if (wanted == squash(d.words->zero))
            return 0.0;
        // With "L" as the negative word, "L 35" arrives as "l35": the prefix is cut, 35 is read
        // and the result is -35. A signed number after the word is refused here, so two signs
        // cannot cancel out. Plain "-35" falls through to the number reading below.
        for (const auto& [word, sign] : {std::pair{d.words->negative, -1.0}, std::pair{d.words->positive, 1.0}})
        {
            const auto prefix = squash(word);
            if (wanted.startsWith(prefix) && readNumber(wanted.substring(prefix.length()), number, rest)
                && rest.isEmpty() && std::isfinite(number) && number >= 0.0)
                return stepShowing(d, sign * number, wanted);
        }
    }

    if (!readNumber(text, number, rest) || !std::isfinite(number))
        return std::nullopt;
    const double factor = unitFactor(rest, d.unit);
    if (factor == 0.0)
        return std::nullopt;
    return stepShowing(d, number * factor, wanted);
}

// Text that cannot be read keeps the value the parameter holds: the host gets it back, and an
// editor's value box shows it again.
struct Current
{
    // Not owned, and null until create sets it after building the parameter; plain() must not run
    // before that.
    juce::RangedAudioParameter* parameter = nullptr;
    float plain() const { return parameter->convertFrom0to1(parameter->getValue()); }
};

std::unique_ptr<juce::RangedAudioParameter> create(const Entry& e)
{
    const Def& d = *e.def;
    // Globals carry panner -1 and share the first default with panner 0; only the second panner
    // uses the other one.
    const float def = d.defaults[e.panner == 1 ? 1 : 0];
    const juce::ParameterID pid{e.id, 1};
    // Shared because JUCE stores copies of the read function, and each copy must see the pointer
    // that is filled in at the end.
    auto current = std::make_shared<Current>();
    // Holds the definition by reference, so it must outlive the parameter; the entries point at
    // the tables' own rows.
    const auto read = [&d, current](const juce::String& text)
    {
        // The limits apply to choices and switches as well, so their start and end must span the
        // legal indices.
        const auto v = fromText(d, text);
        return v ? juce::jlimit((double) d.start, (double) d.end, *v) : (double) current->plain();
    };

    std::unique_ptr<juce::RangedAudioParameter> p;
    switch (d.kind)
    {
        case Kind::choice:
            p = std::make_unique<juce::AudioParameterChoice>(
                pid, e.name, names(d), (int) def,
                juce::AudioParameterChoiceAttributes().withValueFromStringFunction(
                    [read](const juce::String& text) { return (int) std::lround(read(text)); }));
            break;
        case Kind::toggle:
            p = std::make_unique<juce::AudioParameterBool>(
                pid, e.name, def >= 0.5f,
                juce::AudioParameterBoolAttributes().withValueFromStringFunction([read](const juce::String& text)
                                                                                 { return read(text) >= 0.5; }));
            break;
        case Kind::real:
        {
            auto attributes =
                juce::AudioParameterFloatAttributes().withStringFromValueFunction(d.toText).withValueFromStringFunction(
                    [read](const juce::String& text) { return (float) read(text); });
            if (d.unit != Unit::none)
                attributes = attributes.withLabel(label(d.unit));
            p = std::make_unique<juce::AudioParameterFloat>(pid, e.name, range(d), def, attributes);
            break;
        }
    }
    // The read functions exist before the parameter does, so their fallback to the current value
    // works only from here on.
    current->parameter = p.get();
    return p;
}
} // namespace

// Serves both as the label given to the host and as the unit unitFactor accepts after a number, so
// a new wording changes what users can type.
const char* label(Unit unit) noexcept
{
    switch (unit)
    {
        case Unit::hz:
            return "Hz";
        case Unit::ms:
            return "ms";
        case Unit::db:
            return "dB";
        case Unit::percent:
            return "%";
        case Unit::degrees:
            return "deg";
        case Unit::none:
            break;
    }
    return "";
}

juce::String id(int panner, PannerParam key) { return ids::p(panner, def(key).key); }
juce::String id(GlobalParam key) { return def(key).key; }

const std::array<Entry, kAllParams>& all()
{
    // Built on the first call and kept for the rest of the program, so pointers to its entries
    // stay valid. The order is panner 1, panner 2, then the globals, and createLayout adds the
    // parameters in that order. kAllParams must equal twice the panner rows plus the global rows,
    // because the index is not checked.
    static const auto entries = []
    {
        std::array<Entry, kAllParams> out{};
        size_t i = 0;
        for (int n = 0; n < 2; ++n)
            for (const auto& row : kPannerTable)
                out[i++] = {&row.def, n, (int) row.key, ids::p(n, row.def.key),
                            "Panner " + juce::String(n + 1) + " " + juce::String(row.def.name)};
        for (const auto& row : kGlobalTable)
            out[i++] = {&row.def, -1, (int) row.key, row.def.key, row.def.name};
        return out;
    }();
    return entries;
}

// Returns null for an unknown id, so callers have to test the result.
const Entry* find(const juce::String& id)
{
    for (const auto& e : all())
        if (e.id == id)
            return &e;
    return nullptr;
}

juce::StringArray names(const Def& d)
{
    juce::StringArray out;
    for (int i = 0; i < d.choices.size; ++i)
        out.add(d.choices.items[i].name);
    return out;
}

juce::StringArray buttons(const Def& d)
{
    juce::StringArray out;
    for (int i = 0; i < d.choices.size; ++i)
    {
        const auto& c = d.choices.items[i];
        // A choice without a button text of its own shows its name in capitals.
        out.add(c.button != nullptr ? juce::String(c.button) : juce::String(c.name).toUpperCase());
    }
    return out;
}

juce::NormalisableRange<float> range(const Def& d) { return {d.start, d.end, d.interval, d.skew}; }

// Returns a plain value, not a normalised one, and leaves it unlimited; nullopt means the text
// could not be read.
std::optional<double> fromText(const Def& d, const juce::String& text)
{
    const auto wanted = squash(text);
    if (wanted.isEmpty())
        return std::nullopt;
    switch (d.kind)
    {
        case Kind::choice:
        {
            // Names and button texts go before the index, so a choice whose name is itself a
            // number is found by name.
            const auto named = names(d), shown = buttons(d);
            for (int i = 0; i < d.choices.size; ++i)
                if (wanted == squash(named[i]) || wanted == squash(shown[i]))
                    return (double) i;
            return readIndex(text);
        }
        case Kind::toggle:
            if (wanted == "on" || wanted == "true" || wanted == "yes")
                return 1.0;
            if (wanted == "off" || wanted == "false" || wanted == "no")
                return 0.0;
            return readIndex(text);
        case Kind::real:
            return readReal(d, text, wanted);
    }
    return std::nullopt;
}

bool setPlain(juce::AudioProcessorValueTreeState& tree, const juce::String& id, float plain)
{
    auto* p = tree.getParameter(id);
    if (p == nullptr)
        return false;
    // JUCE expects the normalised 0 to 1 value here, so the plain one is converted through the
    // parameter's own range first.
    p->setValueNotifyingHost(p->convertTo0to1(plain));
    return true;
}

} // namespace params

juce::AudioProcessorValueTreeState::ParameterLayout GyrelProcessor::createLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // Goes through the same list as the ParameterValues constructor, so each id that one looks up
    // exists in a tree built from this layout. The layout takes ownership of the parameters.
    for (const auto& e : params::all())
        layout.add(params::create(e));
    return layout;
}
