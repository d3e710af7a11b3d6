#include "host/AudioBytes.h"
#include "host/RenderCli.h"

#include "render/Codecs.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kFrames = 12000; // 0.25 s
constexpr int kTailFrames = 2400;

juce::String path(const juce::File& f) { return f.getFullPathName(); }

// A file's bytes and the samples a correct reader hears in it.
struct Encoded
{
    juce::MemoryBlock bytes;
    juce::AudioBuffer<float> heard;
};

// `bits`-bit integers from the demo groove, and what they read back as.
int quantise(float s, int bits) { return (int) std::lround(s * (float) ((1 << (bits - 1)) - 1)); }

juce::AudioBuffer<float> quantised(const juce::AudioBuffer<float>& in, int bits)
{
    juce::AudioBuffer<float> out(in);
    for (int ch = 0; ch < out.getNumChannels(); ++ch)
        for (int i = 0; i < out.getNumSamples(); ++i)
            out.setSample(ch, i, (float) quantise(in.getSample(ch, i), bits) / (float) (1 << (bits - 1)));
    return out;
}

// Every code of a G.711 law in turn, different on each channel.
Encoded g711(int channels, float (*law)(juce::uint8), const std::function<juce::MemoryBlock(juce::MemoryBlock)>& wrap)
{
    Encoded e;
    e.heard.setSize(channels, kFrames);
    e.bytes = wrap(bytes::samples(channels, kFrames,
                                  [&](juce::MemoryOutputStream& out, int ch, int i)
                                  {
                                      const auto code = (juce::uint8)((i * 7 + ch * 101) % 256);
                                      out.writeByte((char) code);
                                      e.heard.setSample(ch, i, law(code));
                                  }));
    return e;
}

Encoded through(juce::AudioFormat& format, int bits, int quality, int frames = kFrames)
{
    const auto source = cli::demo(2, frames, kRate);
    Encoded e;
    auto stream = std::make_unique<juce::MemoryOutputStream>(e.bytes, false);
    {
        // The writer finishes the file (FLAC goes back to its header) when it goes.
        std::unique_ptr<juce::AudioFormatWriter> writer(
            format.createWriterFor(stream.get(), kRate, 2, bits, {}, quality));
        if (writer == nullptr)
            return e;
        stream.release();
        writer->writeFromAudioSampleBuffer(source, 0, frames);
    }
    std::unique_ptr<juce::AudioFormatReader> reader(
        format.createReaderFor(new juce::MemoryInputStream(e.bytes, false), true));
    if (reader != nullptr)
    {
        e.heard.setSize(2, (int) reader->lengthInSamples);
        reader->read(&e.heard, 0, e.heard.getNumSamples(), 0, true, true);
    }
    return e;
}
} // namespace

// Whatever its name and however its header was written, the renderer hears the samples the file
// holds, no more: it renders exactly what the same samples render to from a float WAV, and its
// output is as long as those samples plus the tail. A file shorter than its header says is
// rendered with a warning that gives both lengths.
TEST(RenderCli, ReadsTheSamplesTheFileHolds)
{
    const auto source = cli::demo(2, kFrames, kRate);
    const auto integers = [&](int channels, int bits, bool bigEndian)
    {
        return bytes::samples(channels, kFrames,
                              [&, bits, bigEndian](juce::MemoryOutputStream& out, int ch, int i)
                              {
                                  const int q = quantise(source.getSample(ch, i), bits);
                                  if (bits == 8)
                                      out.writeByte((char) (q + 128)); // WAV's 8 bits are offset binary
                                  for (int b = 0; b < bits / 8 && bits > 8; ++b)
                                      out.writeByte((char) (q >> (bigEndian ? bits - 8 - 8 * b : 8 * b)));
                              });
    };
    const auto doubles = [&](bool bigEndian)
    {
        return bytes::samples(2, kFrames,
                              [&, bigEndian](juce::MemoryOutputStream& out, int ch, int i)
                              {
                                  // Finer than a float holds: the reader rounds to the nearest one.
                                  const double v = (double) source.getSample(ch, i) + 1.0e-12;
                                  bigEndian ? out.writeDoubleBigEndian(v) : out.writeDouble(v);
                              });
    };
    const auto wav = [](bytes::Wav w, juce::MemoryBlock data)
    {
        w.data = std::move(data);
        return bytes::write(w);
    };
    const auto aiff = [](bytes::Aiff a, juce::MemoryBlock data)
    {
        a.data = std::move(data);
        return bytes::write(a);
    };
    const auto mono = [&]
    {
        juce::AudioBuffer<float> b(1, kFrames);
        b.copyFrom(0, 0, source, 0, 0, kFrames);
        return b;
    };
    const auto firstSeconds = [](juce::AudioBuffer<float> b, int frames)
    {
        b.setSize(b.getNumChannels(), frames, true);
        return b;
    };
    const juce::int64 eightSeconds = 8 * (juce::int64) kRate;
    auto flac = render::codecs::flac();
    auto ogg = render::codecs::oggVorbis();

    struct Case
    {
        const char* name;
        const char* file;
        std::function<Encoded()> make;
        std::vector<const char*> warning; // empty: no warning at all
    };
    const std::vector<Case> cases{
        {"64-bit float WAV", "in.wav",
         [&] {
             return Encoded{wav({3, 2, 64}, doubles(false)), source};
         }},
        {"64-bit float WAV, extensible", "in.wav",
         [&]
         {
             bytes::Wav w{3, 2, 64};
             w.extensible = true;
             return Encoded{wav(w, doubles(false)), source};
         }},
        {"\xc2\xb5-law WAV", "in.wav",
         [&] {
             return g711(2, bytes::muLaw, [&](auto d) { return wav({7, 2, 8}, d); });
         }},
        {"A-law WAV", "in.wav", [&] { return g711(2, bytes::aLaw,
                                                  [&](auto d) {
                                                      return wav({6, 2, 8}, d);
                                                  }); }},
        {"8-bit WAV", "in.wav",
         [&] {
             return Encoded{wav({1, 2, 8}, integers(2, 8, false)), quantised(source, 8)};
         }},
        {"64-bit float AIFF-C named .aifc", "in.aifc",
         [&] {
             return Encoded{aiff({"fl64", 2, 64}, doubles(true)), source};
         }},
        {"little-endian mono AIFF-C named .aifc", "in.aifc",
         [&] {
             return Encoded{aiff({"sowt", 1, 16}, integers(1, 16, false)), quantised(mono(), 16)};
         }},
        {"\xc2\xb5-law AIFF-C named .afc", "in.afc",
         [&] {
             return g711(2, bytes::muLaw, [&](auto d) { return aiff({"ulaw", 2, 8}, d); });
         }},
        {"16-bit AIFF named .aif", "in.aif",
         [&] {
             return Encoded{aiff({nullptr, 2, 16}, integers(2, 16, true)), quantised(source, 16)};
         }},
        {"streamed WAV, sizes 0xFFFFFFFF", "in.wav",
         [&]
         {
             bytes::Wav w{1, 2, 24};
             w.riffSize = w.dataSize = bytes::kUnknown;
             return Encoded{wav(w, integers(2, 24, false)), quantised(source, 24)};
         }},
        {"streamed WAV, sizes 0", "in.wav",
         [&]
         {
             bytes::Wav w{1, 2, 24};
             w.riffSize = w.dataSize = 0;
             return Encoded{wav(w, integers(2, 24, false)), quantised(source, 24)};
         }},
        {"WAV with a chunk after its samples", "in.wav",
         [&]
         {
             bytes::Wav w{1, 2, 16};
             juce::MemoryOutputStream after;
             bytes::tag(after, "LIST");
             after.writeInt(12);
             bytes::tag(after, "INFOISFT");
             after.writeInt(0x7FFF7FFF); // would be a loud click if read as samples
             w.after = after.getMemoryBlock();
             return Encoded{wav(w, integers(2, 16, false)), quantised(source, 16)};
         }},
        {"WAV cut short",
         "in.wav",
         [&]
         {
             bytes::Wav w{1, 2, 24};
             w.dataSize = eightSeconds * 6;
             auto data = integers(2, 24, false);
             data.append("\x01\x02\x03", 3); // and a part of one more frame
             return Encoded{wav(w, data), quantised(source, 24)};
         },
         {"warning: in.wav is cut short", "8.000 s (384000 samples)", "0.250 s (12000 samples)"}},
        {"AIFF cut short",
         "in.aiff",
         [&]
         {
             bytes::Aiff a{nullptr, 2, 16, 48000, eightSeconds};
             return Encoded{aiff(a, integers(2, 16, true)), quantised(source, 16)};
         },
         {"warning: in.aiff is cut short", "8.000 s (384000 samples)", "0.250 s (12000 samples)"}},
        {"FLAC", "in.flac", [&] { return through(*flac, 24, 0); }},
        {"Ogg Vorbis", "in.ogg", [&] { return through(*ogg, 32, 4); }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const cli::Folder folder;
        const auto encoded = c.make();
        ASSERT_GT(encoded.heard.getNumSamples(), 0);
        ASSERT_TRUE(folder[c.file].replaceWithData(encoded.bytes.getData(), encoded.bytes.getSize()));
        cli::writeWav(folder["heard.wav"], encoded.heard, kRate);
        const juce::StringArray common{"--bits", "32", "--tail", juce::String(kTailFrames / kRate), "--quiet"};

        auto args = juce::StringArray{path(folder[c.file]), path(folder["out.wav"])};
        args.addArray(common);
        const auto r = cli::run(args);
        ASSERT_EQ(r.status, 0) << r.output;
        args = juce::StringArray{path(folder["heard.wav"]), path(folder["expected.wav"])};
        args.addArray(common);
        ASSERT_EQ(cli::run(args).status, 0);

        if (c.warning.empty())
            EXPECT_FALSE(r.output.contains("warning")) << r.output;
        for (const auto* w : c.warning)
            EXPECT_TRUE(r.output.contains(w)) << r.output;
        const auto out = cli::readWav(folder["out.wav"]);
        EXPECT_EQ(out.getNumSamples(), encoded.heard.getNumSamples() + kTailFrames);
        EXPECT_LE(cli::worstDifference(out, cli::readWav(folder["expected.wav"])), 1e-6f);
    }
}

// Ctrl-C, kill, a closed terminal and Ctrl-\ all stop a render with nothing left behind: no
// temporary file, and an output that existed before still holds what it held.
TEST(RenderCli, EverySignalThatStopsItLeavesNothingBehind)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        for (const bool outputExists : {false, true})
        {
            SCOPED_TRACE(juce::String(strsignal(signal)) + (outputExists ? ", output exists" : ""));
            const cli::Folder folder;
            if (outputExists)
                folder["out.wav"].replaceWithText("an earlier render");
            const auto before = cli::contents(folder.dir);

            // An hour of demo is far longer than it takes to be stopped; its temporary files show
            // that it has started.
            cli::Background run({"--demo", "3600", path(folder["out.wav"]), "--plot", path(folder["out.png"])});
            ASSERT_TRUE(run.started());
            for (int wait = 0; wait < 6000 && cli::contents(folder.dir).size() < before.size() + 2; ++wait)
                juce::Thread::sleep(10);
            ASSERT_EQ(cli::contents(folder.dir).size(), before.size() + 2) << "the render did not start";

            EXPECT_EQ(run.stop(signal), 128 + signal);
            EXPECT_TRUE(cli::contents(folder.dir) == before) << "files were left or changed";
        }
}

// A FLAC or Ogg Vorbis file cut off near its end renders the audio that is whole, and not the
// silence JUCE's FLAC reader makes of the rest its header promises. FLAC's header gives the length
// it should have, so it warns with both; an Ogg stream ends where its last page does.
TEST(RenderCli, RendersWhatIsWholeOfACompressedFileCutShort)
{
    struct Case
    {
        const char* file;
        std::unique_ptr<juce::AudioFormat> format;
        int bits, quality, frames; // Ogg pages are a few kilobytes: more audio, so that whole ones remain
        bool warns;
    };
    Case cases[]{{"cut.flac", render::codecs::flac(), 24, 5, kFrames, true},
                 {"cut.ogg", render::codecs::oggVorbis(), 32, 4, 4 * kFrames, false}};
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        const cli::Folder folder;
        auto encoded = through(*c.format, c.bits, c.quality, c.frames);
        ASSERT_EQ(encoded.heard.getNumSamples(), c.frames);
        encoded.bytes.setSize(encoded.bytes.getSize() - 200);
        ASSERT_TRUE(folder[c.file].replaceWithData(encoded.bytes.getData(), encoded.bytes.getSize()));

        const auto r = cli::run({path(folder[c.file]), path(folder["out.wav"]), "--bits", "32", "--tail", "0"});
        ASSERT_EQ(r.status, 0) << r.output;
        const auto out = cli::readWav(folder["out.wav"]);
        ASSERT_GT(out.getNumSamples(), 0);
        ASSERT_LT(out.getNumSamples(), c.frames);
        EXPECT_EQ(r.output.contains("warning: " + juce::String(c.file)
                                    + " is cut short: its header gives 0.250 s (12000 samples) but the file holds "
                                    + juce::String((double) out.getNumSamples() / kRate, 3) + " s ("
                                    + juce::String(out.getNumSamples()) + " samples)"),
                  c.warns)
            << r.output;

        encoded.heard.setSize(2, out.getNumSamples(), true);
        cli::writeWav(folder["heard.wav"], encoded.heard, kRate);
        ASSERT_EQ(
            cli::run({path(folder["heard.wav"]), path(folder["expected.wav"]), "--bits", "32", "--tail", "0"}).status,
            0);
        EXPECT_LE(cli::worstDifference(out, cli::readWav(folder["expected.wav"])), 1e-6f);
    }
}
