#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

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
