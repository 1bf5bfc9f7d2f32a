/*
 * Hands out the fixed table of call records without locks or allocation: a thread claims a free
 * slot by an atomic exchange on Taken and later clears it. When no slot is free, the caller shares
 * record 0.
 */
#include "core/plugin/PluginCallRecord.h"

TPluginCallRecord PluginCallRecords[PluginCallRecordCount];
constinit thread_local TPluginCallRecord* OwnPluginCallRecord = &PluginCallRecords[0];

TPluginCallRecord& TakePluginCallRecord() noexcept {
    for (size_t i = 1; i < PluginCallRecordCount; ++i) {
        TPluginCallRecord& record = PluginCallRecords[i];
        bool taken = false;
        // The plain load skips busy slots cheaply. Acquire pairs with the release in
        // GiveBackPluginCallRecord, so the new holder sees the last one's writes.
        if (record.Taken.load(std::memory_order_relaxed) ||
            !record.Taken.compare_exchange_strong(taken, true, std::memory_order_acquire))
            continue;
        record.Thread.store(pthread_self(), std::memory_order_relaxed);
        return record;
    }
    return SharedPluginCallRecord();
}

void GiveBackPluginCallRecord(TPluginCallRecord& record) noexcept {
    if (&record == &SharedPluginCallRecord()) return;
    record.Taken.store(false, std::memory_order_release);
}

void ForgetOtherThreadsCalls() noexcept {
    const pthread_t self = pthread_self();
    for (size_t i = 0; i < PluginCallRecordCount; ++i) {
        TPluginCallRecord& record = PluginCallRecords[i];
        if (&record == OwnPluginCallRecord ||
            pthread_equal(record.Thread.load(std::memory_order_relaxed), self))
            continue;
        const uint32_t serial = record.Serial.load(std::memory_order_relaxed);
        // Odd means in progress, so 7 becomes 8; an even value stays as it is.
        if (serial & 1) record.Serial.store(serial + 1, std::memory_order_relaxed);
        const uint32_t recovery = record.Recovery.load(std::memory_order_relaxed);
        if (recovery & 1) record.Recovery.store(recovery + 1, std::memory_order_relaxed);
        if (i > 0) record.Taken.store(false, std::memory_order_relaxed);
    }
}
