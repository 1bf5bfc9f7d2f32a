// The watchdog thread behind the time limit of plug-in calls and the last
// resort when the program cannot recover from an abandoned call.
//
// It never touches the calls themselves: every few milliseconds it reads the
// serial of every call record (PluginCallRecord.h), one per thread that
// calls plug-ins, so a call costs nothing but a few plain stores and a long
// call on one thread is seen however many short ones others make. When the
// same call is still running after the limit, it sends the call's thread the
// time-out signal, again every few milliseconds while the thread is outside
// the species' own code; at twice the limit it gives up, writes one line to
// standard error and ends the process. After an abandoned call the thread
// must show that the program is back on its feet (AbandonedCallRecovered)
// within RecoverySeconds: a jump out of a fault may have left a lock of the
// C library held (a heap the plug-in corrupted), and a frozen window helps
// nobody. Everything on these paths is written with write(2) from buffers on
// the stack: the heap may be the very thing that is locked.
#pragma once

#include <cstdint>
#include <string>

// The exit code of a process the watchdog or a plug-in's exit() ended.
inline constexpr int PluginFatalExitCode = 70;
inline constexpr int32_t RecoverySeconds = 3;

// The limit as the settings and the runner give it, in whole seconds.
inline constexpr int32_t DefaultCallTimeoutSeconds = 5;
inline constexpr int32_t MaxCallTimeoutSeconds = 3600;

// The limit of one plug-in call in milliseconds; 0 means none. Default 5000.
// Read by the watchdog at every look, so a change holds from the next call.
void SetPluginCallTimeout(int32_t milliseconds);
int32_t PluginCallTimeout();

// "5 s", "0,5 s": the limit as the messages give it.
std::string DescribeCallLimit(int32_t milliseconds);

// Starts the thread once (again in a forked child); InstallPluginFaultHandlers
// calls it. Safe to call from several threads at once.
void StartCallWatchdog();

// Called on the call's thread right after the jump out of a fault or a
// time-out, before anything that may take a lock. Copies both texts into the
// thread's call record.
void NoteAbandonedCall(const char* species, const char* cause);
// The program got past its first allocations after the thread's jump.
void AbandonedCallRecovered();

// Writes "Zymora: <subject> "<name>": <cause>; program končí." with write(2);
// async-signal-safe.
void WriteFatalLine(const char* subject, const char* name, const char* cause);
