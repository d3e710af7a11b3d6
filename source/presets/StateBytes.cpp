#include "presets/StateBytes.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <string_view>

namespace presets
{
namespace
{
constexpr juce::uint32 kMagic = 0x21324356; // the framework's XML-to-binary wrapper, "VC2!"

// Two faults of JUCE's XML reader, found by fuzzing: it steps past the end of a text that ends in
// a broken UTF-8 sequence, and it loops for ever on a comment or processing instruction followed
// by text inside an element. A state this plug-in wrote is valid UTF-8 with no comment and no
// instruction after the XML declaration, so any other text is unreadable. The text is measured
// as the framework's reader measures it.
bool isReadableText(const void* data, int sizeInBytes)
{
    if (sizeInBytes <= 8)
        return true; // the reader refuses it anyway
    const auto* bytes = static_cast<const char*>(data);
    const auto stored = (int) juce::ByteOrder::littleEndianInt(bytes + 4);
    if (stored <= 0)
        return true; // likewise
    const auto length = juce::jmin(sizeInBytes - 8, stored);
    if (!juce::CharPointer_UTF8::isValidString(bytes + 8, length))
        return false;
    std::string_view text(bytes + 8, (size_t) length);
    if (text.substr(0, 5) == "<?xml")
        text.remove_prefix(juce::jmin(text.size(), text.find("?>")));
    return text.find("<?") == std::string_view::npos && text.find("<!") == std::string_view::npos;
}
} // namespace

bool isFiniteNumber(const juce::String& text)
{
    auto start = text.getCharPointer().findEndOfWhitespace();
    auto end = start;
    const double v = juce::CharacterFunctions::readDoubleValue(end);
    return end != start && end.findEndOfWhitespace().isEmpty() && std::isfinite(v)
           && std::isfinite(static_cast<float>(v));
}

std::unique_ptr<juce::XmlElement> readStateXml(const void* data, int sizeInBytes)
{
    if (data == nullptr || !isReadableText(data, sizeInBytes))
        return {};
    auto xml = juce::AudioProcessor::getXmlFromBinary(data, sizeInBytes);
    if (xml == nullptr || !xml->getTagName().equalsIgnoreCase(kStateType))
        return {};
    return xml;
}

bool looksLikeState(const void* data, size_t sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt(data) != kMagic)
        return false;
    const std::string_view text(static_cast<const char*>(data) + 8, sizeInBytes - 8);
    // The root follows the declaration, when there is one: "<TALVOGyrelState" in any case.
    auto at = text.find('<');
    if (at != std::string_view::npos && text.compare(at, 5, "<?xml") == 0)
    {
        const auto end = text.find("?>", at);
        at = end == std::string_view::npos ? end : text.find('<', end);
    }
    if (at == std::string_view::npos)
        return false;
    const std::string_view type(kStateType);
    const auto root = text.substr(at + 1, type.size());
    return root.size() == type.size()
           && juce::String(root.data(), root.size()).equalsIgnoreCase(juce::String(type.data(), type.size()));
}

Preset presetFromState(const juce::XmlElement& state, const juce::String& category, const juce::String& name)
{
    Preset preset{category, name, {}};
    for (const auto* child : state.getChildWithTagNameIterator("PARAM"))
    {
        const auto id = child->getStringAttribute("id");
        const auto text = child->getStringAttribute("value");
        // A value that is not a number is left out: the parameter keeps the default a load starts from.
        if (id.isNotEmpty() && isFiniteNumber(text))
            preset.values.push_back({id, (float) text.getDoubleValue()});
    }
    return preset;
}
} // namespace presets
