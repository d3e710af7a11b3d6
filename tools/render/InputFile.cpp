/*
 * Recognises an audio file by its first bytes and returns either a reader for its samples or the
 * reason it is refused. openInput sends WAV and AIFF to the chunk parsers here and FLAC and Ogg
 * Vorbis to JUCE's readers, and puts a name to other content. A chunk parser fills a Layout, has
 * pcmLayout check it and setLength bound it by the bytes present, then gives it to a SampleReader,
 * which turns the stored samples into floats as they are asked for. The parsers share one stream
 * for headers, while the reader gets a stream of its own, because the first one is closed when
 * openInput returns.
 */
#include "InputFile.h"

#include "Codecs.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

namespace render
{
namespace
{
using juce::int64;
using juce::uint32;
using juce::uint8;

enum class Encoding
{
    signedInt,
    unsignedInt,
    floating,
    muLaw,
    aLaw
};

// Where the samples are and how they are stored.
struct Layout
{
    int channels = 0, bytes = 0, bits = 0; // bytes per sample as stored, bits as the header gives them
    double rate = 0.0;
    bool bigEndian = false;
    Encoding encoding = Encoding::signedInt;
    // A dataStart of -1 means no audio chunk has been found yet. Frames count one sample for every
    // channel together.
    int64 dataStart = -1, frames = 0;
};

// G.711, decoded exactly to its 16-bit linear values (µ-law reaches ±32124, A-law ±32256).
float muLaw(uint8 code)
{
    // µ-law codes are stored with their bits inverted. The mask is needed because ~ works on an
    // int and would set the upper bits as well.
    const int u = ~code & 0xFF;
    // The low four bits are the step and the next three the segment, which doubles the step size
    // each time. Code 0x00 gives u = 0xFF: (120 + 132) << 7 is 32256, less 132 is 32124, and the
    // set top bit makes it negative. Code 0xFF gives u = 0 and so exactly 0.
    const int magnitude = ((((u & 0x0F) << 3) + 0x84) << ((u >> 4) & 7)) - 0x84;
    return (float) ((u & 0x80) != 0 ? -magnitude : magnitude) / 32768.0f;
}

float aLaw(uint8 code)
{
    // A-law codes are stored with every other bit inverted, which this undoes.
    const int a = code ^ 0x55;
    const int segment = (a >> 4) & 7;
    // The 8 puts the value in the middle of its step of 16, so A-law has no exact zero: code 0xD5
    // gives a = 0x80 and a magnitude of 8.
    int magnitude = ((a & 0x0F) << 4) + 8;
    // Segments from 1 up have an implied leading bit, and the step doubles from segment 2. Code
    // 0xAA gives a = 0xFF, segment 7: (248 + 256) << 6 is 32256. In A-law a set top bit means
    // positive, the reverse of the µ-law test above.
    if (segment > 0)
        magnitude = (magnitude + 0x100) << (segment - 1);
    return (float) ((a & 0x80) != 0 ? magnitude : -magnitude) / 32768.0f;
}

// Call this only for the two companded encodings: anything other than muLaw gets the A-law table.
const std::array<float, 256>& table(Encoding e)
{
    static const auto make = [](float (*f)(uint8))
    {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[(size_t) i] = f((uint8) i);
        return t;
    };
    // Both tables are built once, on the first call, and C++ makes that initialisation safe
    // between threads.
    static const auto mu = make(muLaw), a = make(aLaw);
    return e == Encoding::muLaw ? mu : a;
}

// Integers become floats scaled so that full scale is ±1 (exact up to 24 bits); 64-bit floats are
// rounded to the nearest 32-bit float, the precision the plug-in works in.
class SampleReader : public juce::AudioFormatReader
{
public:
    // The base class takes ownership of the stream and deletes it with the reader.
    SampleReader(juce::InputStream* in, const Layout& l, const juce::String& name)
        : juce::AudioFormatReader(in, name)
        , layout(l)
    {
        sampleRate = l.rate;
        bitsPerSample = (unsigned int) l.bits;
        lengthInSamples = l.frames;
        numChannels = (unsigned int) l.channels;
        // Tells JUCE that the int pointers passed to readSamples really point to floats, which is
        // what the cast there relies on.
        usesFloatingPointData = true;
    }

    // Fills the destination in passes: each reads a run of interleaved frames into a scratch
    // buffer, then decodes it channel by channel. Returns false only when the seek to the first
    // frame fails.
    bool readSamples(int* const* dest, int numDest, int offset, int64 start, int n) override
    {
        // Takes n by reference: it writes silence for the part past the end and lowers n to what
        // is left. That can be zero or negative for a start beyond the end, which counts as
        // success below.
        clearSamplesBeyondAvailableLength(dest, numDest, offset, start, n, lengthInSamples);
        const int frameBytes = layout.bytes * layout.channels;
        if (n <= 0 || !input->setPosition(layout.dataStart + start * frameBytes))
            return n <= 0;
        std::vector<uint8> raw;
        while (n > 0)
        {
            // Passes of 4096 frames keep the scratch buffer small however much is asked for, and
            // keep the int byte counts below in range.
            const int count = std::min(n, 4096);
            raw.assign((size_t) (count * frameBytes), 0); // a file that shrinks while read gives silence
            input->read(raw.data(), count * frameBytes);
            // A null destination means the caller does not want that channel. Channels the file
            // does not have are filled with silence.
            for (int ch = 0; ch < numDest; ++ch)
                if (auto* out = reinterpret_cast<float*>(dest[ch]))
                    for (int i = 0; i < count; ++i)
                        out[offset + i] = ch < layout.channels
                                              ? decode(raw.data() + (size_t) (i * frameBytes + ch * layout.bytes))
                                              : 0.0f;
            offset += count;
            n -= count;
        }
        return true;
    }

private:
    // Decodes the one sample at p, which must have layout.bytes bytes behind it.
    float decode(const uint8* p) const
    {
        if (layout.encoding == Encoding::muLaw || layout.encoding == Encoding::aLaw)
            return table(layout.encoding)[*p];
        juce::uint64 v = 0; // the sample's bytes, most significant first
        // Building the value by shifts makes the result independent of the host's byte order.
        // Little-endian bytes 01 02 03 are taken from the last to the first and give 0x030201.
        for (int i = 0; i < layout.bytes; ++i)
            v = (v << 8) | p[layout.bigEndian ? i : layout.bytes - 1 - i];
        // In offset binary, byte 128 is silence: 0 gives -1 and 255 gives 127/128.
        if (layout.encoding == Encoding::unsignedInt)
            return (float) ((int) v - 128) / 128.0f;
        if (layout.encoding == Encoding::floating && layout.bytes == 8)
        {
            // Copying the bits is the defined way to reinterpret them as a double; a pointer cast
            // would break the aliasing rules.
            double d;
            std::memcpy(&d, &v, 8);
            return (float) d;
        }
        if (layout.encoding == Encoding::floating)
        {
            const auto bits = (uint32) v;
            float f;
            std::memcpy(&f, &bits, 4);
            return f;
        }
        // Moves the sample to the top of a 32-bit word so that its sign bit becomes the word's.
        // The 16-bit value 0xC000 becomes 0xC0000000, which is -1073741824 and gives -0.5. The
        // shift goes by the stored bytes, not by the header's bits, so 20-bit samples held in the
        // upper part of three bytes also reach full scale.
        return (float) (int32_t) (uint32) (v << (32 - 8 * layout.bytes)) / 2147483648.0f;
    }

    Layout layout;
};

// Reads a file's header bytes; past the end reads as zeros, so short headers fail their checks.
struct Bytes
{
    explicit Bytes(juce::FileInputStream& s)
        : in(s)
    {
    }

    // The result has n bytes whatever happens, so callers can use fixed offsets into it without
    // checking the length.
    std::vector<uint8> at(int64 position, int n)
    {
        std::vector<uint8> b((size_t) n, 0);
        if (in.setPosition(position))
            in.read(b.data(), n);
        return b;
    }

    juce::FileInputStream& in;
};

// The casts come before the shifts because a byte of 0x80 or more moved up by 24 would overflow a
// signed int.
uint32 le32(const uint8* p) { return (uint32) p[0] | (uint32) p[1] << 8 | (uint32) p[2] << 16 | (uint32) p[3] << 24; }
int le16(const uint8* p) { return p[0] | p[1] << 8; }
uint32 be32(const uint8* p) { return (uint32) p[3] | (uint32) p[2] << 8 | (uint32) p[1] << 16 | (uint32) p[0] << 24; }
int be16(const uint8* p) { return p[1] | p[0] << 8; }
int64 le64(const uint8* p) { return (int64) le32(p) | (int64) le32(p + 4) << 32; }
// Spaces are part of a tag, so comparisons must spell out "fmt " and "raw " with theirs.
juce::String tag(const uint8* p) { return juce::String(reinterpret_cast<const char*>(p), 4); }

// A header's size fields of 0 or 0xFFFFFFFF: streamed files write them before they know the length.
bool unknownSize(int64 size) { return size == 0 || size == 0xFFFFFFFF; }

juce::String seconds(int64 frames, double rate)
{
    return juce::String((double) frames / rate, 3) + " s (" + juce::String(frames) + " samples)";
}

juce::String cutShort(const juce::File& file, int64 declared, int64 present, double rate)
{
    return file.getFileName() + " is cut short: its header gives " + seconds(declared, rate) + " but the file holds "
           + seconds(present, rate) + "; rendering what is there";
}

// The frames present after `dataStart`, at most the `declared` ones; a warning when fewer are there.
void setLength(Layout& l, std::optional<int64> declared, int64 fileSize, const juce::File& file, juce::String& warning)
{
    // The division drops an incomplete last frame: 1003 bytes of 16-bit stereo, at 4 bytes a
    // frame, give 250. A data start beyond the end of the file counts as no frames. pcmLayout must
    // have accepted the layout first, or the divisor could be zero.
    const int64 present = std::max<int64>(0, fileSize - l.dataStart) / (l.bytes * l.channels);
    l.frames = declared ? std::min(*declared, present) : present;
    if (declared && *declared > present)
        warning = cutShort(file, *declared, present, l.rate);
}

// Used only in the message that refuses a file; a name here does not make the encoding readable.
juce::String wavEncodingName(int code)
{
    switch (code)
    {
        case 0x0002:
            return "Microsoft ADPCM";
        case 0x0011:
            return "IMA ADPCM";
        case 0x0031:
            return "GSM 6.10";
        case 0x0050:
            return "MPEG audio";
        case 0x0055:
            return "MP3";
        case 0x00FF:
        case 0x1610:
            return "AAC";
        case 0x0160:
        case 0x0161:
        case 0x0162:
        case 0x0163:
            return "Windows Media Audio";
        default:
            return "an encoding it does not know";
    }
}

// The sample format from the sample's bits and the bytes each one takes (blockAlign / channels).
juce::String pcmLayout(Layout& l, int blockAlign, const juce::String& container)
{
    // Returns an empty string when the layout can be read, otherwise the reason it cannot. This
    // test has to come first, since the next step divides by the channel count.
    if (l.channels < 1)
        return "is " + container + " file with no channels";
    // A stereo file with a blockAlign of 6 stores 3 bytes per sample.
    l.bytes = blockAlign / l.channels;
    if (l.encoding == Encoding::muLaw || l.encoding == Encoding::aLaw)
        return l.bits == 8 && l.bytes == 1 ? juce::String() : "is " + container + " file with a damaged header";
    if (l.encoding == Encoding::floating)
        return (l.bits == 32 || l.bits == 64) && l.bytes == l.bits / 8
                   ? juce::String()
                   : "is " + container + " file of " + juce::String(l.bits)
                         + "-bit floats, which gyrel-render does "
                           "not read (32- and 64-bit floats only)";
    // Samples may be stored wider than their bits, such as 24 bits in 4 bytes, but not narrower:
    // 20 bits need (20 + 7) / 8 = 3 bytes.
    if (l.bits < 1 || l.bits > 32 || l.bytes < (l.bits + 7) / 8 || l.bytes > 4)
        return "is " + container + " file of " + juce::String(l.bits)
               + "-bit integers, which gyrel-render does not read (up to 32 bits only)";
    return {};
}

// Walks the chunks in file order, noting the format and where the audio is, and judges the result
// only after the walk, so 'fmt ' may come before or after 'data'.
Input openWav(const juce::File& file, juce::FileInputStream& in, bool rf64)
{
    Input result;
    Bytes bytes(in);
    const int64 fileSize = in.getTotalLength();
    Layout l;
    bool haveFormat = false;
    int64 ds64Data = 0;
    std::optional<int64> declaredBytes;
    // The first 12 bytes are the RIFF id, its size and "WAVE". The walk stops when no whole 8-byte
    // chunk header is left.
    for (int64 pos = 12; pos + 8 <= fileSize;)
    {
        const auto header = bytes.at(pos, 8);
        const auto id = tag(header.data());
        const int64 size = le32(header.data() + 4), body = pos + 8;
        // The 64-bit length of the audio follows the 64-bit RIFF size, hence the 8. It is used
        // only if this chunk comes before 'data', as the RF64 layout has it.
        if (id == "ds64")
            ds64Data = le64(bytes.at(body + 8, 8).data());
        else if (id == "fmt ")
        {
            const auto f = bytes.at(body, 40);
            int code = le16(f.data());
            l.channels = le16(f.data() + 2);
            l.rate = le32(f.data() + 4);
            const int blockAlign = le16(f.data() + 12);
            l.bits = le16(f.data() + 14);
            // The extensible format keeps the real code in the first four bytes of its sub-format
            // GUID, and the other twelve must match the fixed ending. The size test matters
            // because the 40 bytes read may run on into the next chunk. A code of -1 leads to the
            // refusal below.
            if (code == 0xFFFE && size >= 40)
            {
                static const uint8 wave[12]{0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
                code = std::memcmp(f.data() + 28, wave, 12) == 0 ? (int) le32(f.data() + 24) : -1;
            }
            if (code == 1)
                l.encoding = Encoding::signedInt;
            else if (code == 3)
                l.encoding = Encoding::floating;
            else if (code == 6 || code == 7)
                l.encoding = code == 6 ? Encoding::aLaw : Encoding::muLaw;
            else
            {
                result.error = "is a WAV file holding "
                               + (code < 0 ? juce::String("an encoding it does not know")
                                           : wavEncodingName(code) + " (format 0x"
                                                 + juce::String::toHexString(code).paddedLeft('0', 4) + ")")
                               + ", which gyrel-render does not read; it reads WAV with integer, float, "
                                 "\xc2\xb5-law or A-law samples";
                return result;
            }
            if (auto error = pcmLayout(l, blockAlign, "a WAV"); error.isNotEmpty())
            {
                result.error = error;
                return result;
            }
            // This must follow pcmLayout, which sets l.bytes.
            if (l.encoding == Encoding::signedInt && l.bytes == 1)
                l.encoding = Encoding::unsignedInt; // 8-bit WAV is offset binary
            haveFormat = true;
        }
        else if (id == "data")
        {
            l.dataStart = body;
            // An RF64 file puts 0xFFFFFFFF in the 32-bit field to point to the length from 'ds64'.
            const int64 given = rf64 && size == 0xFFFFFFFF ? ds64Data : size;
            // With RF64 only 0 counts as unknown, because 0xFFFFFFFF from the 64-bit field can be
            // a real length.
            if (!(rf64 ? given == 0 : unknownSize(given)))
                declaredBytes = given;
            // A data chunk that ends inside the file may be followed by more chunks; else it is the last.
            if (!declaredBytes || body + *declaredBytes > fileSize)
                break;
            // Chunks start at even offsets, so one of 5 bytes is followed by a pad byte and takes
            // up 6. The continue skips the common step below, whose 32-bit size may be only the
            // RF64 marker.
            pos = body + *declaredBytes + (*declaredBytes & 1);
            continue;
        }
        // Without a size there is no telling where the next chunk starts.
        if (size == 0xFFFFFFFF)
            break;
        pos = body + size + (size & 1);
    }

    if (!haveFormat)
        result.error = "is a WAV file without its format ('fmt ' chunk); it may be damaged";
    else if (l.dataStart < 0)
        result.error = "is a WAV file without audio ('data' chunk); it may be damaged";
    if (result.error.isNotEmpty())
        return result;
    // Bytes become frames only here, because the frame size is not known until 'fmt ' has been
    // read, which may be after 'data'.
    setLength(l, declaredBytes ? std::optional<int64>(*declaredBytes / (l.bytes * l.channels)) : std::nullopt, fileSize,
              file, result.warning);
    result.reader = std::make_unique<SampleReader>(file.createInputStream().release(), l, "WAV file");
    return result;
}

// The sample rate, stored as an 80-bit IEEE extended number.
double extended(const uint8* p)
{
    // The top bit is the sign, and the other 15 are the exponent with a bias of 16383.
    const int exponent = be16(p) & 0x7FFF;
    const auto mantissa = (juce::uint64) be32(p + 2) << 32 | be32(p + 6);
    // The mantissa has its leading 1 stored, so it is a plain 64-bit integer to be scaled by a
    // further 2^-63. For 44100 the exponent is 16398 and the mantissa 0xAC44 << 48; the scale is
    // 2^-48, which leaves 0xAC44 = 44100.
    const double v = std::ldexp((double) mantissa, exponent - 16383 - 63);
    return (be16(p) & 0x8000) != 0 ? -v : v;
}

// Walks the chunks as openWav does, but with big-endian sizes and a frame count that the 'COMM'
// chunk gives directly.
Input openAiff(const juce::File& file, juce::FileInputStream& in, bool compressed)
{
    Input result;
    Bytes bytes(in);
    const int64 fileSize = in.getTotalLength();
    Layout l;
    l.bigEndian = true;
    bool haveFormat = false;
    std::optional<int64> declaredFrames, declaredBytes;
    for (int64 pos = 12; pos + 8 <= fileSize;)
    {
        const auto header = bytes.at(pos, 8);
        const auto id = tag(header.data());
        const int64 size = be32(header.data() + 4), body = pos + 8;
        if (id == "COMM")
        {
            // The common part takes 18 bytes, and the last four of the 22 are the compression type
            // that only AIFF-C has.
            const auto c = bytes.at(body, 22);
            l.channels = be16(c.data());
            const int64 frames = be32(c.data() + 2);
            l.bits = be16(c.data() + 6);
            l.rate = extended(c.data() + 8);
            if (!unknownSize(frames))
                declaredFrames = frames;
            // An AIFF-C chunk too short to hold a type is taken as uncompressed; without the size
            // test, bytes of the next chunk would be read as one.
            const auto type = compressed && size >= 22 ? tag(c.data() + 18) : juce::String("NONE");
            if (type == "NONE" || type == "twos" || type == "sowt" || type == "raw " || type == "in24"
                || type == "in32")
                l.encoding = type == "raw " ? Encoding::unsignedInt : Encoding::signedInt;
            else if (type.equalsIgnoreCase("fl32") || type.equalsIgnoreCase("fl64"))
                l.encoding = Encoding::floating;
            else if (type.equalsIgnoreCase("ulaw") || type.equalsIgnoreCase("alaw"))
                l.encoding = type.equalsIgnoreCase("ulaw") ? Encoding::muLaw : Encoding::aLaw;
            else
            {
                result.error = "is an AIFF-C file compressed as '" + type
                               + "', which gyrel-render does not read; it reads AIFF-C with integer, float, "
                                 "\xc2\xb5-law or A-law samples";
                return result;
            }
            // Of the accepted types, only 'sowt' has its bytes in little-endian order.
            l.bigEndian = type != "sowt";
            // These types carry their width in their name, which replaces the header's bits:
            // "in24" gives 24.
            if (type == "in24" || type == "in32" || type.equalsIgnoreCase("fl32") || type.equalsIgnoreCase("fl64"))
                l.bits = type.getTrailingIntValue();
            // Companded samples take one byte each, whatever width the header gives, and pcmLayout
            // accepts nothing but 8 here.
            if (l.encoding == Encoding::muLaw || l.encoding == Encoding::aLaw)
                l.bits = 8;
            // AIFF keeps samples in whole bytes, in as few as their bits need.
            if (auto error = pcmLayout(l, l.channels * ((l.bits + 7) / 8), compressed ? "an AIFF-C" : "an AIFF");
                error.isNotEmpty())
            {
                result.error = error;
                return result;
            }
            haveFormat = true;
        }
        else if (id == "SSND")
        {
            // The chunk's body opens with two 4-byte fields, the first being an offset to the
            // first sample. Both fields and the offset are left out of the audio's length: a size
            // of 1008 with no offset declares 1000 bytes.
            const int64 offset = be32(bytes.at(body, 4).data());
            l.dataStart = body + 8 + offset;
            if (!unknownSize(size) && size >= 8 + offset)
                declaredBytes = size - 8 - offset;
            // Audio of unknown length, or reaching past the end of the file, is taken as the last
            // chunk.
            if (!declaredBytes || l.dataStart + *declaredBytes > fileSize)
                break;
        }
        if (size == 0xFFFFFFFF)
            break;
        pos = body + size + (size & 1);
    }

    const auto name = compressed ? juce::String("an AIFF-C") : juce::String("an AIFF");
    if (!haveFormat)
        result.error = "is " + name + " file without its format ('COMM' chunk); it may be damaged";
    else if (l.dataStart < 0)
        result.error = "is " + name + " file without audio ('SSND' chunk); it may be damaged";
    if (result.error.isNotEmpty())
        return result;
    // The frame count from 'COMM' comes first and the chunk's size stands in when it is unknown.
    // With neither, setLength takes all that the file holds, without a warning.
    if (!declaredFrames && declaredBytes)
        declaredFrames = *declaredBytes / (l.bytes * l.channels);
    setLength(l, declaredFrames, fileSize, file, result.warning);
    result.reader = std::make_unique<SampleReader>(file.createInputStream().release(), l, "AIFF file");
    return result;
}

// A head too short to hold the text does not match, so short files need no separate check.
bool startsWith(const std::vector<uint8>& head, size_t at, const char* text)
{
    const size_t n = std::strlen(text);
    return head.size() >= at + n && std::memcmp(head.data() + at, text, n) == 0;
}

bool contains(const std::vector<uint8>& head, const char* text)
{
    const size_t n = std::strlen(text);
    for (size_t i = 0; i + n <= head.size(); ++i)
        if (std::memcmp(head.data() + i, text, n) == 0)
            return true;
    return false;
}

// What a file is that the renderer does not read, named so that the user knows what they gave it.
juce::String formatName(const std::vector<uint8>& head)
{
    if (head.empty())
        return "is empty";
    // openInput has already taken the Ogg files whose head shows a Vorbis header, so one that
    // arrives here holds something else.
    if (startsWith(head, 0, "OggS"))
        return contains(head, "OpusHead") ? "is an Ogg Opus file"
               : contains(head, "FLAC")   ? "is an Ogg FLAC file"
               : contains(head, "Speex")  ? "is an Ogg Speex file"
                                          : "is an Ogg file without Vorbis audio";
    struct Magic
    {
        size_t at;
        const char* bytes;
        const char* name;
    };
    // The RIFF and FORM entries can be this general because WAV and AIFF never get this far.
    static const Magic magic[]{
        {0, "ID3", "an MP3 file"},
        {0, "caff", "a Core Audio (CAF) file"},
        {0, "MThd", "a MIDI file"},
        {0, "wvpk", "a WavPack file"},
        {0, "MAC ", "a Monkey's Audio file"},
        {4, "ftyp", "an MP4 (M4A, AAC or ALAC) file"},
        {0, ".snd", "a Sun/NeXT AU file"},
        {0, "\x30\x26\xB2\x75", "a Windows Media (WMA) file"},
        {0, "\x89PNG", "a PNG image"},
        {0, "\xFF\xD8\xFF", "a JPEG image"},
        {0, "%PDF", "a PDF document"},
        {0, "PK\x03\x04", "a ZIP archive"},
        {0, "\x1F\x8B", "a gzip archive"},
        {0, "RIFF", "a RIFF file that is not WAV"},
        {0, "FORM", "an IFF file that is not AIFF"},
    };
    for (const auto& m : magic)
        if (startsWith(head, m.at, m.bytes))
            return "is " + juce::String(m.name);
    // MPEG audio frames start with eleven set bits. The two layer bits are zero in ADTS, so FF F1
    // is named AAC, while FF FB has one of them set and is named MP3.
    if (head.size() >= 2 && head[0] == 0xFF && (head[1] & 0xE0) == 0xE0)
        return (head[1] & 0x06) == 0 ? "is an AAC (ADTS) file" : "is an MP3 file";
    bool text = true;
    // Bytes of 0x80 and above pass, so UTF-8 text counts as text; a single other control byte
    // rules it out.
    for (const auto b : head)
        text = text && (b >= 0x20 || b == '\n' || b == '\r' || b == '\t');
    if (text)
        return "is a text file";
    juce::String start;
    for (size_t i = 0; i < 4 && i < head.size(); ++i)
        start << juce::String::toHexString(head[i]).paddedLeft('0', 2) << (i < 3 ? " " : "");
    return "is not in a format gyrel-render knows (it starts with the bytes " + start + ")";
}

Input openCompressed(const juce::File& file, juce::AudioFormat& format, const char* name)
{
    Input result;
    // The true asks JUCE to delete the stream if no reader can be made; otherwise the reader owns
    // it.
    result.reader.reset(format.createReaderFor(file.createInputStream().release(), true));
    if (result.reader == nullptr)
        result.error = "is " + juce::String(name) + " file that cannot be decoded; it may be damaged";
    return result;
}
} // namespace

Input openInput(const juce::File& file)
{
    juce::FileInputStream in(file);
    auto head = Bytes(in).at(0, 64);
    // Cuts off the zeros that Bytes adds past the end. Otherwise an empty file would not look
    // empty, and the padding of a short text file would fail the text test.
    head.resize((size_t) std::min<int64>(64, in.getTotalLength()));

    // RF64 and BW64 differ from RIFF here only in where their sizes are kept, which is what the
    // last argument tells openWav.
    if ((startsWith(head, 0, "RIFF") || startsWith(head, 0, "RF64") || startsWith(head, 0, "BW64"))
        && startsWith(head, 8, "WAVE"))
        return openWav(file, in, !startsWith(head, 0, "RIFF"));
    if (startsWith(head, 0, "FORM") && (startsWith(head, 8, "AIFF") || startsWith(head, 8, "AIFC")))
        return openAiff(file, in, startsWith(head, 8, "AIFC"));
    if (startsWith(head, 0, "fLaC"))
    {
        // JUCE's reader believes the header's length and reads silence past the last frame.
        auto result = openCompressed(file, *codecs::flac(), "a FLAC");
        if (result.reader != nullptr)
            if (const int64 present = codecs::flacSamplesPresent(file); present < result.reader->lengthInSamples)
            {
                // The warning is made before the length is changed, since it quotes the header's
                // figure. A count of -1 is shown as 0 samples.
                result.warning = cutShort(file, result.reader->lengthInSamples, std::max<int64>(0, present),
                                          result.reader->sampleRate);
                // Shortening the reader keeps the missing part from being rendered as silence.
                result.reader->lengthInSamples = std::max<int64>(0, present);
            }
        return result;
    }
    if (startsWith(head, 0, "OggS") && contains(head, "\x01vorbis"))
        return openCompressed(file, *codecs::oggVorbis(), "an Ogg Vorbis");

    Input result;
    result.error = formatName(head) + "; gyrel-render reads " + kReadableFormats;
    return result;
}
} // namespace render
