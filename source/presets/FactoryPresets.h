#pragma once

#include "presets/Preset.h"

namespace presets
{
// The 24 factory presets in menu order, which is also the host's program order.
[[nodiscard]] std::vector<Preset> factoryPresets();
} // namespace presets
