#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

// Carries a program the host selected over to the message thread, where it is loaded a little
// later unless a restored state supersedes it first.
//
// Some hosts select the saved program and then restore the saved state when a session is opened.
// A program loaded at once reports its values to the host as edits, and such a host applies those
// after the state, so every edit made after choosing the preset was lost. Waiting one tick (20 to
// 40 ms) lets the state that follows cancel the program; nothing else is delayed noticeably.
//
// `select` never blocks and never allocates, so it may be called from the audio thread.
class ProgramHandover : private juce::Timer
{
public:
    explicit ProgramHandover(std::function<void(int)> loadProgram);
    ~ProgramHandover() override;

    void select(int index) noexcept { pending.store(index); }
    // The program waiting to be loaded, or -1.
    [[nodiscard]] int waiting() const noexcept { return pending.load(); }
    // Forgets the waiting program: a restored state wins over it.
    void cancel() noexcept { pending.store(-1); }
    // Loads the waiting program now, on the calling thread (before a state is saved).
    void flush();
    // What the timer does on the message thread: loads a program on the second tick that sees it
    // waiting, so it waits at least one whole tick.
    void tick();

private:
    void timerCallback() override { tick(); }

    std::function<void(int)> load;
    std::atomic<int> pending{-1};
    int seen = -1; // the program the last tick saw waiting
};
