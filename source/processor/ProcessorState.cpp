#include "processor/GyrelProcessor.h"

#include "presets/StateBytes.h"

#include <cmath>

// Host programs and saved state.

int GyrelProcessor::getNumPrograms() { return juce::jmax(1, (int) bank.presets.size()); }
// A restored state may name a preset this build does not have; report only programs the host lists.
// A program on its way to the message thread is already the current one.
int GyrelProcessor::getCurrentProgram()
{
    const int waiting = programHandover != nullptr ? programHandover->waiting() : -1;
    return juce::jlimit(0, getNumPrograms() - 1, waiting >= 0 ? waiting : bank.current());
}

void GyrelProcessor::setCurrentProgram(int index)
{
    if ((size_t) (unsigned) index >= bank.presets.size())
        return;
    if (programHandover == nullptr)
    {
        bank.load(index);
        return;
    }
    // A host that restores a state and then selects the program it names reopens the same
    // session: the state's edits stay.
    if (bank.untouchedSinceRestore() && index == getCurrentProgram())
        return;
    const auto& params = getParameters();
    for (int i = 0; i < params.size(); ++i)
        valuesAtSelection[(size_t) i].store(params[i]->getValue());
    programHandover->select(index);
}

const juce::String GyrelProcessor::getProgramName(int index)
{
    if ((size_t) (unsigned) index >= bank.presets.size())
        return {};
    return bank.presets[(size_t) index].fullName();
}

void GyrelProcessor::changeProgramName(int, const juce::String&) {}

void GyrelProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    // A program the host selected is part of what it saves.
    if (programHandover != nullptr)
        programHandover->flush();
    // A program change on another thread writes the tree too; it waits for the copy, and the copy for it.
    const juce::ScopedLock lock(bank.lock());
    auto state = apvts.copyState();
    if (!state.isValid())
        return;
    // Only when on: a state that plays is the very bytes builds before the bypass saved.
    if (bypass.get())
    {
        juce::ValueTree bypassed("PARAM");
        bypassed.setProperty("id", bypass.paramID, nullptr);
        bypassed.setProperty("value", 1, nullptr);
        state.appendChild(bypassed, nullptr);
    }
    if (const auto xml = state.createXml())
    {
        // Only off 100 %: a state at the normal size is the very bytes builds before it saved.
        if (const int scale = windowScale.load(); windowscale::isStep(scale) && scale != windowscale::kNormal)
            xml->setAttribute(windowscale::kStateAttribute, scale);
        copyXmlToBinary(*xml, destData);
    }
}

namespace
{
// Malformed XML can give an element one attribute twice; the tree would then apply the first and
// save the last. Only the first counts, throughout the tree.
void dropRepeatedProperties(juce::ValueTree tree)
{
    juce::NamedValueSet first;
    bool repeated = false;
    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName(i);
        if (first.contains(name))
            repeated = true;
        else
            first.set(name, tree.getProperty(name));
    }
    if (repeated)
    {
        tree.removeAllProperties(nullptr);
        for (const auto& property : first)
            tree.setProperty(property.name, property.value, nullptr);
    }
    for (auto child : tree)
        dropRepeatedProperties(child);
}

// A value that is not a finite number counts as missing: the parameter takes its default.
void defaultUnreadableValues(juce::ValueTree& state, juce::AudioProcessorValueTreeState& apvts)
{
    static const juce::Identifier valueId{"value"};
    for (auto child : state)
    {
        if (!child.hasType("PARAM") || !child.hasProperty(valueId))
            continue;
        auto* p = apvts.getParameter(child.getProperty("id").toString());
        if (p != nullptr && !presets::isFiniteNumber(child.getProperty(valueId).toString()))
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
// The child the parameter tree binds a parameter to: with several for one ID, the last one.
juce::ValueTree boundChild(const juce::ValueTree& state, const juce::String& id)
{
    for (int i = state.getNumChildren(); --i >= 0;)
        if (const auto child = state.getChild(i); child.hasType("PARAM") && child.getProperty("id").toString() == id)
            return child;
    return {};
}
} // namespace

bool GyrelProcessor::acceptsState(const void* data, int sizeInBytes) const
{
    return presets::readStateXml(data, sizeInBytes) != nullptr;
}

void GyrelProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    const auto xml = presets::readStateXml(data, sizeInBytes);
    if (xml == nullptr)
        return;
    // The state wins over a program the host selected before it.
    if (programHandover != nullptr)
        programHandover->cancel();
    const auto type = apvts.state.getType().toString();

    // The window's size travels beside the tree, not in it, so no preset sees it as an edit; a
    // state without it, or with one that is no step, shows the window at 100 %.
    const int scale = windowscale::fromText(xml->getStringAttribute(windowscale::kStateAttribute));
    while (xml->hasAttribute(windowscale::kStateAttribute))
        xml->removeAttribute(windowscale::kStateAttribute);
    windowScale.store(scale != 0 ? scale : windowscale::kNormal);

    // A root that differs only in case is read under our own name, so it is saved that way again.
    xml->setTagName(type);
    auto state = juce::ValueTree::fromXml(*xml);
    dropRepeatedProperties(state);
    defaultUnreadableValues(state, apvts);
    keepParametersTheStateLacks(state, getParameters());
    // The bypass lives outside the tree; a state saved before it existed plays.
    const auto bypassed = boundChild(state, bypass.paramID);
    const bool bypassOn = bypassed.isValid() && presets::isFiniteNumber(bypassed.getProperty("value").toString())
                          && (float) bypassed.getProperty("value") > 0.5f;
    for (auto child = boundChild(state, bypass.paramID); child.isValid(); child = boundChild(state, bypass.paramID))
        state.removeChild(child, nullptr);

    const juce::ScopedLock lock(bank.lock());
    apvts.replaceState(state);
    bypass.setValueNotifyingHost(bypassOn ? 1.0f : 0.0f);

    // The tree skips a parameter whose value it takes to be unchanged, judged after snapping: a
    // switch a host set to 0.47 reads as off and keeps 0.47. Bring each to exactly its saved
    // value, and tell the host every value, since it may hold the in-between one.
    static const juce::Identifier valueId{"value"};
    for (auto* base : getParameters())
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*>(base);
        if (p == nullptr)
            continue;
        auto child = boundChild(apvts.state, p->paramID);
        // A saved value between steps (a switch at 0.7) is taken as the step the parameter holds.
        const float saved = (float) child.getProperty(valueId, p->convertFrom0to1(p->getValue()));
        const float target = p->convertTo0to1(p->convertFrom0to1(p->convertTo0to1(saved)));
        if (p->getValue() != target)
            p->setValueNotifyingHost(target);
        else
            p->sendValueChangedMessageToListeners(target);

        // A value between the parameter's steps is held snapped; the tree keeps what is held, so
        // the next save gives back what this restore gave.
        const float held = apvts.getRawParameterValue(p->paramID)->load();
        if (!child.hasProperty(valueId) || (float) child.getProperty(valueId) != held)
            child.setProperty(valueId, held, nullptr);
    }
    bank.restored();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new GyrelProcessor(); }
