#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <functional>

// Audio files written byte by byte, as other programs write them (streamed, cut short, in
// encodings JUCE's writers do not make), so that the renderer's reading is tested against the
// formats' own layout rather than against a second reader.
namespace bytes
{
constexpr juce::uint32 kUnknown = 0xFFFFFFFF; // what streamed WAVs write for sizes they do not know yet

// One sample's bytes, written by the case.
using SampleWriter = std::function<void(juce::MemoryOutputStream&, int channel, int frame)>;

inline juce::MemoryBlock samples(int channels, int frames, const SampleWriter& write)
{
    juce::MemoryOutputStream out;
    for (int i = 0; i < frames; ++i)
        for (int ch = 0; ch < channels; ++ch)
            write(out, ch, i);
    return out.getMemoryBlock();
}

inline void tag(juce::MemoryOutputStream& out, const char* id) { out.write(id, 4); }

struct Wav
{
    int format = 1; // 1 integer, 3 float, 6 A-law, 7 µ-law, 2 Microsoft ADPCM, ...
    int channels = 2, bits = 16, rate = 48000;
    bool extensible = false;                  // WAVE_FORMAT_EXTENSIBLE, with `format` in the subformat
    juce::int64 riffSize = -1, dataSize = -1; // as the header gives them; -1 for the true sizes
    juce::MemoryBlock data, after;            // the samples, and any chunks after them
    bool withFormat = true, withData = true;
};

inline juce::MemoryBlock write(const Wav& w)
{
    juce::MemoryOutputStream fmt;
    const int blockAlign = w.channels * ((w.bits + 7) / 8);
    fmt.writeShort((short) (w.extensible ? 0xFFFE : w.format));
    fmt.writeShort((short) w.channels);
    fmt.writeInt(w.rate);
    fmt.writeInt(w.rate * blockAlign);
    fmt.writeShort((short) blockAlign);
    fmt.writeShort((short) w.bits);
    if (w.extensible)
    {
        fmt.writeShort(22);
        fmt.writeShort((short) w.bits);
        fmt.writeInt(w.channels == 1 ? 4 : 3);
        fmt.writeInt(w.format);
        static const juce::uint8 guid[12]{0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        fmt.write(guid, 12);
    }

    juce::MemoryOutputStream body;
    tag(body, "WAVE");
    if (w.withFormat)
    {
        tag(body, "fmt ");
        body.writeInt((int) fmt.getDataSize());
        body << fmt.getMemoryBlock();
    }
    // A LIST chunk before the samples, as ffmpeg writes one.
    tag(body, "LIST");
    body.writeInt(4);
    tag(body, "INFO");
    if (w.withData)
    {
        tag(body, "data");
        body.writeInt((int) (w.dataSize >= 0 ? w.dataSize : (juce::int64) w.data.getSize()));
        body << w.data;
        if (w.data.getSize() % 2 == 1)
            body.writeByte(0);
    }
    body << w.after;

    juce::MemoryOutputStream file;
    tag(file, "RIFF");
    file.writeInt((int) (w.riffSize >= 0 ? w.riffSize : (juce::int64) body.getDataSize()));
    file << body.getMemoryBlock();
    return file.getMemoryBlock();
}

struct Aiff
{
    const char* compression = nullptr; // null for plain AIFF; else AIFF-C with this type ("fl64", "sowt")
    int channels = 2, bits = 16, rate = 48000;
    juce::int64 frames = -1; // as COMM gives it; -1 for the true count
    juce::MemoryBlock data;
};

inline juce::MemoryBlock write(const Aiff& a)
{
    const int frameBytes = a.channels * ((a.bits + 7) / 8);
    juce::MemoryOutputStream comm;
    comm.writeShortBigEndian((short) a.channels);
    comm.writeIntBigEndian((int) (a.frames >= 0 ? a.frames : (juce::int64) a.data.getSize() / frameBytes));
    comm.writeShortBigEndian((short) a.bits);
    // The rate as an 80-bit extended float: exponent, then the mantissa with its leading one on top.
    const int e = (int) std::floor(std::log2(a.rate));
    comm.writeShortBigEndian((short) (16383 + e));
    comm.writeInt64BigEndian((juce::int64)((juce::uint64) a.rate << (63 - e)));
    if (a.compression != nullptr)
    {
        tag(comm, a.compression);
        comm.writeShort(0); // an empty name, padded
    }

    juce::MemoryOutputStream body;
    tag(body, a.compression != nullptr ? "AIFC" : "AIFF");
    if (a.compression != nullptr)
    {
        tag(body, "FVER");
        body.writeIntBigEndian(4);
        body.writeIntBigEndian((int) 0xA2805140);
    }
    tag(body, "COMM");
    body.writeIntBigEndian((int) comm.getDataSize());
    body << comm.getMemoryBlock();
    tag(body, "SSND");
    body.writeIntBigEndian((int) a.data.getSize() + 8);
    body.writeIntBigEndian(0);
    body.writeIntBigEndian(0);
    body << a.data;

    juce::MemoryOutputStream file;
    tag(file, "FORM");
    file.writeIntBigEndian((int) body.getDataSize());
    file << body.getMemoryBlock();
    return file.getMemoryBlock();
}

// G.711 as the standard's tables give it: µ-law in 14-bit steps, A-law in 13-bit steps.
inline float muLaw(juce::uint8 code)
{
    const int u = ~code & 0xFF, e = (u >> 4) & 7, m = u & 15;
    const int magnitude = ((2 * m + 33) << e) - 33;
    return (float) ((u & 0x80) != 0 ? -magnitude : magnitude) / 8192.0f;
}

inline float aLaw(juce::uint8 code)
{
    const int a = code ^ 0x55, e = (a >> 4) & 7, m = a & 15;
    const int magnitude = e == 0 ? 2 * m + 1 : (2 * m + 33) << (e - 1);
    return (float) ((a & 0x80) != 0 ? magnitude : -magnitude) / 4096.0f;
}
} // namespace bytes
