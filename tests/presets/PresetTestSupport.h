/*
 * Gives the preset and state tests shared access to a processor's parameters and saved state.
 * saved() takes the bytes the processor writes, savedXml() parses them, and restore() hands back
 * either bytes or XML that wrap() has packed first. allValues() works in normalised 0 to 1 values,
 * plain() and plainDefault() in the parameter's own units.
 */
#pragma once

#include "processor/GyrelProcessor.h"

#include <stdexcept>
#include <vector>

namespace presettest
{
inline juce::RangedAudioParameter& param(GyrelProcessor& p, const juce::String& id)
{
    auto* rp = p.apvts.getParameter(id);
    if (rp == nullptr)
        throw std::runtime_error(("no parameter " + id).toStdString());
    return *rp;
}

inline juce::RangedAudioParameter& at(GyrelProcessor& p, int index)
{
    return *dynamic_cast<juce::RangedAudioParameter*>(p.getParameters()[index]);
}

inline float plain(GyrelProcessor& p, const juce::String& id) { return p.apvts.getRawParameterValue(id)->load(); }

inline float plainDefault(juce::RangedAudioParameter& rp) { return rp.convertFrom0to1(rp.getDefaultValue()); }

// Moves every parameter, "compare" and "gain_match" included, to a legal value well away from
// its default.
inline void scramble(GyrelProcessor& p)
{
    for (auto* base : p.getParameters())
    {
        auto* rp = dynamic_cast<juce::RangedAudioParameter*>(base);
        // A default of 0.2 goes to 0.9 and one of 0.5 to 0.1, a move of at least 0.4 before
        // snapping.
        const float target = rp->getDefaultValue() < 0.5f ? 0.9f : 0.1f;
        // Going through plain units and back snaps to a legal step: a switch sent to 0.9 lands on
        // 1.
        rp->setValueNotifyingHost(rp->convertTo0to1(rp->convertFrom0to1(target)));
    }
}

inline std::vector<float> allValues(GyrelProcessor& p)
{
    std::vector<float> out;
    for (auto* base : p.getParameters())
        out.push_back(base->getValue());
    return out;
}

inline juce::MemoryBlock saved(GyrelProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation(block);
    return block;
}

// The plug-in's state format, written by hand so that tests can also get it wrong on purpose.
inline juce::MemoryBlock wrap(const juce::String& xmlText, int magic = 0x21324356)
{
    juce::MemoryOutputStream out;
    out.writeInt(magic);
    // The length leaves out the closing zero byte: 100 bytes of text make a block of 4 + 4 + 100 +
    // 1 = 109.
    out.writeInt((int) xmlText.getNumBytesAsUTF8());
    out.write(xmlText.toRawUTF8(), xmlText.getNumBytesAsUTF8());
    out.writeByte(0);
    return out.getMemoryBlock();
}

inline std::unique_ptr<juce::XmlElement> savedXml(GyrelProcessor& p)
{
    const auto block = saved(p);
    return juce::AudioProcessor::getXmlFromBinary(block.getData(), (int) block.getSize());
}

inline void restore(GyrelProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation(block.getData(), (int) block.getSize());
}

inline void restore(GyrelProcessor& p, const juce::XmlElement& xml)
{
    restore(p, wrap(xml.toString(juce::XmlElement::TextFormat().singleLine())));
}
} // namespace presettest
