#include "processor/GyrelProcessor.h"

#include <cmath>

// Host programs and saved state.

int GyrelProcessor::getNumPrograms() { return juce::jmax(1, (int) bank.presets.size()); }
// A restored state may name a preset this build does not have; report only programs the host lists.
int GyrelProcessor::getCurrentProgram() { return juce::jlimit(0, getNumPrograms() - 1, bank.current()); }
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
    // A program change on another thread writes the tree too; it waits for the copy, and the copy for it.
    const juce::ScopedLock lock(bank.lock());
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

    const juce::ScopedLock lock(bank.lock());
    apvts.replaceState(state);

    // The tree skips a parameter whose value it takes to be unchanged, judged after snapping: a
    // switch a host set to 0.47 reads as off and keeps 0.47. Bring each to exactly its saved
    // value, and tell the host every value, since it may hold the in-between one.
    for (auto* base : getParameters())
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*>(base);
        if (p == nullptr)
            continue;
        const auto child = apvts.state.getChildWithProperty("id", p->paramID);
        const float target = p->convertTo0to1((float) child.getProperty("value", p->convertFrom0to1(p->getValue())));
        if (p->getValue() != target)
            p->setValueNotifyingHost(target);
        else
            p->sendValueChangedMessageToListeners(target);
    }
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new GyrelProcessor();
}
