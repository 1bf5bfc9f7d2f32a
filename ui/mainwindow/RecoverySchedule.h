// When the world is saved for recovery while the simulation runs: after
// every Interval minutes of running. Only the time between two running
// ticks counts, and a gap longer than MaxCountedGap counts as that much (the
// simulation was stopped in between). Plain logic on TickCount
// milliseconds, wrapping around as TickCount does.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>

class TRegistryEx;

class TRecoverySchedule {
public:
    static constexpr uint32_t MaxCountedGap = 5000; // ms
    static constexpr int32_t DefaultInterval = 2;   // minutes
    static constexpr int32_t MaxInterval = 1440;    // minutes

    // Counts a tick that ended at `now`; true when a save is due, and the
    // count starts again.
    bool Tick(bool running, uint32_t now);

    // The key RecoveryInterval, set by hand only (the program never writes
    // it); a value out of range takes the default and is passed to `note`.
    void LoadSettings(TRegistryEx& reg, const std::function<void(const QString&)>& note);

    int32_t Interval = DefaultInterval; // minutes of running between saves; 0: only after errors
    uint32_t RunTime = 0;               // ms of running since the last save

private:
    uint32_t LastRunningTick = 0; // `now` of the last tick
    bool LastTickRan = false;     // the last tick was a running one
};
