/*
 * Adds up running time from tick to tick, reports when a save is due, and reads the interval from
 * the settings.
 */
#include "ui/mainwindow/RecoverySchedule.h"

#include "ui/settings/IniStore.h"

#include <algorithm>

bool TRecoverySchedule::Tick(bool running, uint32_t now) {
    // Unsigned subtraction stays right when the clock wraps: from 4294967196 to 100 is 200 ms.
    if (running && LastTickRan) RunTime += std::min(now - LastRunningTick, MaxCountedGap);
    LastRunningTick = now;
    LastTickRan = running;
    // An interval of 2 is due at 120000 ms; time beyond that is dropped, and 0 turns the schedule
    // off.
    if (Interval > 0 && RunTime >= uint32_t(Interval) * 60000u) {
        RunTime = 0;
        return true;
    }
    return false;
}

void TRecoverySchedule::LoadSettings(TRegistryEx& reg,
                                     const std::function<void(const QString&)>& note) {
    Interval = reg.ReadIntegerDef("RecoveryInterval", DefaultInterval);
    if (Interval < 0 || Interval > MaxInterval) {
        note(QString::fromUtf8("Interval ukládání pro obnovení %1 min byl mimo rozsah 0 až "
                               "1440 min; použito 2 min.")
                 .arg(Interval));
        Interval = DefaultInterval;
    }
}
