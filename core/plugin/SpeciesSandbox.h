// The sandbox species code runs in: protection against careless and casually
// hostile species, not against a determined attacker (a species is native
// code in the program's own process and can find a way out).
//
// A thread enters it once (EnterSpeciesSandbox) and never leaves; threads it
// starts inherit it. Two parts, both per thread:
// - a seccomp filter (libseccomp) refusing the system calls of RefusedCalls
//   below; a refused call raises SIGSYS (SECCOMP_RET_TRAP), which the fault
//   handlers (PluginFault.h) turn into a plug-in error "zakázané volání
//   systému fork" when it comes from a plug-in call, and into the end of the
//   process with a line naming the call anywhere else;
// - a Landlock domain (its system calls, the ABI read at run time): species
//   may read their libraries' folders, /usr/lib, /lib, /etc/ld.so.cache, the
//   locale data, /dev/null and /dev/urandom, and read and write only their
//   data folders ($XDG_DATA_HOME/Harvelo/Zymora/data/<species>/, made when
//   the thread enters). Anything else fails as an ordinary open() error. On
//   a kernel without Landlock the seccomp part stands alone, said once on
//   standard error.
//
// The domain belongs to the thread, not to one species: every species the
// thread calls may use every data folder of the thread's species folders.
// exit_group passes only with the exit code of a plug-in's exit()
// (PluginFatalExitCode, written after the named line by the exit handler),
// so a sandboxed thread ends the process only that way.
#pragma once

#include "core/plugin/PluginCallRecord.h"

#include <string>
#include <vector>

// $XDG_DATA_HOME/Harvelo/Zymora/data ($HOME/.local/share standing in as for
// the species folder); empty when neither is usable.
std::string SpeciesDataRoot();

// The data folder of the species whose library file is `fileName` (its name
// without extension, as the species is named).
std::string SpeciesDataFolder(const std::string& fileName);

// The Landlock ABI the sandbox uses: the kernel's, capped by the environment
// variable ZYMORA_LANDLOCK_ABI when it holds a number (0: none, as on a
// kernel without Landlock; for tests of that fallback). Read once.
int SandboxLandlockAbi();

// Makes the data folder of the species whose library file is `fileName`
// (SpeciesDataFolder), as entering the sandbox does for the libraries of its
// folders: for a species loaded after that. Quiet when it cannot be made
// (the species' own opens then fail).
void MakeSpeciesDataFolder(const std::string& fileName);

// Puts the calling thread into the sandbox for the species of
// `speciesFolders` (their library folders readable, a data folder made and
// writable for every library in them). `copyFolder`, for a thread that
// loads species while it runs (the window's step thread, LibraryCopy.h):
// that folder of private copies is readable too, and the whole data root
// readable and writable, so that a species appended later has its data
// folder (MakeSpeciesDataFolder) as the others have theirs; the species of
// such a thread may then use the data folders of every species, not only of
// those in its folders. Raises EZymError (Czech) when the filter cannot be
// installed; the thread must then call no species. Call it with no plug-in
// call in progress; on a thread already inside it does nothing.
void EnterSpeciesSandbox(const std::vector<std::string>& speciesFolders,
                         const std::string& copyFolder = {});

// Descriptors species may not close or replace (dup2/dup3), and with
// `writable` false not write to either: the program's own output. The filter
// refuses those calls on them as on the refused calls. Set before the first
// thread enters; later calls change no filter already installed.
void GuardDescriptorFromSpecies(int fd, bool writable);

// The sandbox's default for the programs: on, unless the environment
// variable ZYMORA_SANDBOX is "off" (the sanitizer builds' test runs, whose
// reports start a symboliser process the sandbox would refuse).
bool SpeciesSandboxByDefault();

// Whether the calling thread is inside the sandbox; the variable is for
// signal handlers.
bool InSpeciesSandbox() noexcept;
extern constinit thread_local bool SpeciesSandboxThread ZYM_SIGNAL_SAFE_TLS;

// "zakázané volání systému fork" for a system call number the filter
// refuses, "zakázané volání systému" for another; async-signal-safe (the
// texts are made before any thread enters the sandbox). ForkCallNumber
// stands for a clone that would have made a process, which is what fork()
// calls.
const char* RefusedCallText(int number) noexcept;
inline constexpr int ForkCallNumber = -2;

// Whether a refused call is answered with an error (EPERM) and reported
// when the plug-in call returns, instead of ending the call at once: the
// C library's fork() holds the allocator's locks around the system call,
// and jumping out there would leave them held.
bool RefusedLater(int number, unsigned long firstArgument) noexcept;
