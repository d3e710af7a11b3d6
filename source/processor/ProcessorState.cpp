#include "processor/GyrelProcessor.h"

#include <cmath>

// Host programs and saved state.

int GyrelProcessor::getNumPrograms() { return juce::jmax(1, (int) bank.presets.size()); }
int GyrelProcessor::getCurrentProgram() { return juce::jmax(0, bank.current()); }
void GyrelProcessor::setCurrentProgram(int index) { bank.load(index); }

const juce::String GyrelProcessor::getProgramName(int index)
{
    if ((size_t) (unsigned) index >= bank.presets.size())
        return {};
    const auto& p = bank.presets[(size_t) index];
    return p.category + ": " + p.name;
}

void GyrelProcessor::changeProgramName(int, const juce::String&) {}

void GyrelProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    const auto state = apvts.copyState();
    if (! state.isValid())
        return;
    if (const auto xml = state.createXml())
        copyXmlToBinary(*xml, destData);
}

namespace
{
// True when the whole text is one number that a float can hold. The framework reads "nan" and
// "inf" as such and "abc" or "" as 0, and a NaN passes a parameter's range limits unchanged.
bool isFiniteNumber(const juce::String& text)
{
    auto start = text.getCharPointer().findEndOfWhitespace();
    auto end = start;
    const double v = juce::CharacterFunctions::readDoubleValue(end);
    return end != start && end.findEndOfWhitespace().isEmpty() && std::isfinite(v)
           && std::isfinite(static_cast<float>(v));
}

// A value that is not a finite number counts as missing: the parameter takes its default.
void defaultUnreadableValues(juce::ValueTree& state, juce::AudioProcessorValueTreeState& apvts)
{
    static const juce::Identifier valueId { "value" };
    for (auto child : state)
    {
        if (! child.hasType("PARAM") || ! child.hasProperty(valueId))
            continue;
        auto* p = apvts.getParameter(child.getProperty("id").toString());
        if (p != nullptr && ! isFiniteNumber(child.getProperty(valueId).toString()))
            child.setProperty(valueId, p->convertFrom0to1(p->getDefaultValue()), nullptr);
    }
}

// The tree gives a parameter that has no child its default; a state saved before that parameter
// existed should leave it as it is instead.
void keepParametersTheStateLacks(juce::ValueTree& state, const juce::Array<juce::AudioProcessorParameter*>& params)
{
    for (auto* base : params)
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*>(base);
        if (p == nullptr)
            continue;
        bool present = false;
        for (const auto& child : state)
            present = present || (child.hasType("PARAM") && child.getProperty("id").toString() == p->paramID);
        if (present)
            continue;
        juce::ValueTree child("PARAM");
        child.setProperty("id", p->paramID, nullptr);
        child.setProperty("value", p->convertFrom0to1(p->getValue()), nullptr);
        state.appendChild(child, nullptr);
    }
}
} // namespace

void GyrelProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    if (data == nullptr)
        return;
    const auto xml = getXmlFromBinary(data, sizeInBytes);
    const auto type = apvts.state.getType().toString();
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase(type))
        return;

    // A root that differs only in case is read under our own name, so it is saved that way again.
    xml->setTagName(type);
    auto state = juce::ValueTree::fromXml(*xml);
    defaultUnreadableValues(state, apvts);
    keepParametersTheStateLacks(state, getParameters());
    apvts.replaceState(state);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new GyrelProcessor();
}
