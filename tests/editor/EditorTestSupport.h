#pragma once

#include "editor/GyrelEditor.h"
#include "processor/GyrelProcessor.h"

#include <gtest/gtest.h>

#include <memory>

namespace editortest
{
// A processor and helpers to open its editor and move its parameters the way a host would.
struct EditorFixture : ::testing::Test
{
    GyrelProcessor processor;

    void set(const juce::String& id, float plain) { ASSERT_TRUE(params::setPlain(processor.apvts, id, plain)) << id; }

    [[nodiscard]] float raw(const juce::String& id) const { return processor.apvts.getRawParameterValue(id)->load(); }

    std::unique_ptr<GyrelEditor> open() { return std::make_unique<GyrelEditor>(processor); }
};
} // namespace editortest
