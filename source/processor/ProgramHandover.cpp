/*
 * Polls one atomic slot and hands an index that stays there to the loader.
 */
#include "processor/ProgramHandover.h"

namespace
{
constexpr int kTickMs = 20;
}

ProgramHandover::ProgramHandover(std::function<void(int)> loadProgram)
    : load(std::move(loadProgram))
{
    startTimer(kTickMs);
}

ProgramHandover::~ProgramHandover() { stopTimer(); }

void ProgramHandover::flush()
{
    if (const int index = pending.exchange(-1); index >= 0)
        load(index);
}

void ProgramHandover::tick()
{
    const int now = pending.load();
    // If 5 replaces 3 between ticks, the wait starts again for 5.
    if (now < 0 || now != seen)
    {
        seen = now;
        return;
    }
    seen = -1;
    int expected = now;
    // Fails when a cancel, flush or different selection changed the slot after the read above.
    if (pending.compare_exchange_strong(expected, -1))
        load(now);
}
