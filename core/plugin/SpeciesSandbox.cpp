#include "core/plugin/SpeciesSandbox.h"

#include "core/base/ErrnoText.h"
#include "core/base/ZymError.h"
#include "core/plugin/CallWatchdog.h"
#include "core/plugin/PluginLibrary.h"
#include "core/plugin/SpeciesFolders.h"

#include <fcntl.h>
#include <linux/landlock.h>
#include <seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sched.h>

namespace {

// How the filter treats a call.
enum class TRule {
    Refused,        // always
    ProcessClone,   // clone without CLONE_THREAD (a new process)
    SetHandler,     // rt_sigaction with a new action (asking stays allowed)
    ExitGroup,      // all but the exit code of a plug-in's exit()
    ForeignSignal,  // tgkill but to the thread itself with neither SIGKILL nor SIGSTOP
    NotImplemented, // answers ENOSYS: clone3, so the C library falls back to clone
};

struct TRefusedCall {
    const char* Name;
    TRule Rule;
};

// What species code may not do: start processes or programs, end the
// process, signal others or install handlers, set timers, leave the working
// folder, open network sockets, trace processes, and change files' size,
// rights, owners, times or extended attributes (Landlock of Debian 12's
// kernel controls none of these).
constexpr TRefusedCall RefusedCalls[] = {
    {"fork", TRule::Refused},
    {"vfork", TRule::Refused},
    {"clone", TRule::ProcessClone},
    {"clone3", TRule::NotImplemented},
    {"execve", TRule::Refused},
    {"execveat", TRule::Refused},
    {"exit_group", TRule::ExitGroup},
    {"kill", TRule::Refused},
    {"tkill", TRule::Refused},
    {"tgkill", TRule::ForeignSignal},
    {"rt_sigqueueinfo", TRule::Refused},
    {"rt_tgsigqueueinfo", TRule::Refused},
    {"pidfd_send_signal", TRule::Refused},
    {"rt_sigaction", TRule::SetHandler},
    {"alarm", TRule::Refused},
    {"setitimer", TRule::Refused},
    {"timer_create", TRule::Refused},
    {"timer_settime", TRule::Refused},
    {"timer_delete", TRule::Refused},
    {"timerfd_create", TRule::Refused},
    {"chdir", TRule::Refused},
    {"fchdir", TRule::Refused},
    {"chroot", TRule::Refused},
    {"socket", TRule::Refused},
    {"ptrace", TRule::Refused},
    {"process_vm_readv", TRule::Refused},
    {"process_vm_writev", TRule::Refused},
    {"pidfd_open", TRule::Refused},
    {"pidfd_getfd", TRule::Refused},
    {"kcmp", TRule::Refused},
    {"truncate", TRule::Refused},
    {"ftruncate", TRule::Refused},
    {"chmod", TRule::Refused},
    {"fchmod", TRule::Refused},
    {"fchmodat", TRule::Refused},
    {"chown", TRule::Refused},
    {"fchown", TRule::Refused},
    {"lchown", TRule::Refused},
    {"fchownat", TRule::Refused},
    {"utime", TRule::Refused},
    {"utimes", TRule::Refused},
    {"futimesat", TRule::Refused},
    {"utimensat", TRule::Refused},
    {"setxattr", TRule::Refused},
    {"lsetxattr", TRule::Refused},
    {"fsetxattr", TRule::Refused},
    {"removexattr", TRule::Refused},
    {"lremovexattr", TRule::Refused},
    {"fremovexattr", TRule::Refused},
};
constexpr size_t RefusedCount = sizeof RefusedCalls / sizeof RefusedCalls[0];

// The calls that could take a guarded descriptor from the program, and the
// argument that names it.
struct TDescriptorCall {
    const char* Name;
    unsigned Argument;
};
constexpr TDescriptorCall DescriptorCalls[] = {
    {"write", 0}, {"writev", 0}, {"pwrite64", 0}, {"pwritev", 0},  {"pwritev2", 0},
    {"close", 0}, {"dup2", 1},   {"dup3", 1},     {"sendfile", 0}, {"close_range", 0},
};
constexpr size_t DescriptorCallCount = sizeof DescriptorCalls / sizeof DescriptorCalls[0];

struct TGuarded {
    int Fd;
    bool Writable;
};
std::mutex GuardLock;
std::vector<TGuarded> Guarded;
int CloneNumber = -1;
const char ForkText[] = "zakázané volání systému fork";

// Filled once before the first thread enters, read by signal handlers after.
struct TCallText {
    int Number = -1; // -1: the call does not exist on this architecture
    char Text[64] = {};
};
TCallText CallTexts[RefusedCount + DescriptorCallCount];
std::once_flag TextsMade;

void MakeTexts() {
    CloneNumber = seccomp_syscall_resolve_name("clone");
    for (size_t i = 0; i < RefusedCount; ++i) {
        int nr = seccomp_syscall_resolve_name(RefusedCalls[i].Name);
        CallTexts[i].Number = nr == __NR_SCMP_ERROR ? -1 : nr;
        std::snprintf(CallTexts[i].Text, sizeof CallTexts[i].Text, "zakázané volání systému %s",
                      RefusedCalls[i].Name);
    }
    for (size_t i = 0; i < DescriptorCallCount; ++i) {
        TCallText& text = CallTexts[RefusedCount + i];
        int nr = seccomp_syscall_resolve_name(DescriptorCalls[i].Name);
        text.Number = nr == __NR_SCMP_ERROR ? -1 : nr;
        std::snprintf(text.Text, sizeof text.Text, "zakázané volání systému %s na výstup programu",
                      DescriptorCalls[i].Name);
    }
}

// Landlock's system calls, which the C library of Debian 12 does not wrap.
long CreateRuleset(const landlock_ruleset_attr* attr, size_t size, uint32_t flags) {
    return syscall(SYS_landlock_create_ruleset, attr, size, flags);
}

// The access rights up to the ABI: 1 knows 13, 2 adds REFER, 3 TRUNCATE,
// 5 IOCTL_DEV (bits 13, 14, 15). Network and scope rights (4, 6) are left
// to the filter, which refuses sockets and foreign signals.
uint64_t HandledAccess(int abi) {
    if (abi >= 5) return (uint64_t(1) << 16) - 1;
    if (abi >= 3) return (uint64_t(1) << 15) - 1;
    if (abi == 2) return (uint64_t(1) << 14) - 1;
    return (uint64_t(1) << 13) - 1;
}
constexpr uint64_t AccessExecute = LANDLOCK_ACCESS_FS_EXECUTE;
constexpr uint64_t AccessRead = LANDLOCK_ACCESS_FS_READ_FILE;
constexpr uint64_t AccessReadDir = LANDLOCK_ACCESS_FS_READ_DIR;
constexpr uint64_t AccessWrite = LANDLOCK_ACCESS_FS_WRITE_FILE;
constexpr uint64_t AccessTruncate = uint64_t(1) << 14;
// The rights that make sense on a file rather than a folder.
constexpr uint64_t FileRights = AccessExecute | AccessRead | AccessWrite | AccessTruncate;

// Allows `access` (within `handled`) beneath `path`; a path that does not
// exist is skipped, as a folder of the list may be missing on a system.
void AllowBeneath(int ruleset, const std::string& path, uint64_t access, uint64_t handled) {
    int fd = open(path.c_str(), O_PATH | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode)) access &= FileRights;
    landlock_path_beneath_attr rule{};
    rule.allowed_access = access & handled;
    rule.parent_fd = fd;
    syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0);
    close(fd);
}

void MakeFolders(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0700);
    mkdir(path.c_str(), 0700);
}

// Applies the Landlock domain; false when the kernel has none (or the test
// variable says so) or it could not be made.
bool EnterLandlock(const std::vector<std::string>& speciesFolders, const std::string& copyFolder) {
    const int abi = SandboxLandlockAbi();
    if (abi <= 0) return false;
    const uint64_t handled = HandledAccess(abi);
    landlock_ruleset_attr attr{};
    attr.handled_access_fs = handled;
    const int ruleset = int(CreateRuleset(&attr, sizeof attr, 0));
    if (ruleset < 0) return false;

    const uint64_t read = AccessExecute | AccessRead | AccessReadDir;
    for (const char* path : {"/usr/lib", "/lib", "/lib64", "/etc/ld.so.cache", "/usr/share/locale",
                             "/usr/share/i18n", "/dev/urandom"})
        AllowBeneath(ruleset, path, read, handled);
    AllowBeneath(ruleset, "/dev/null", AccessRead | AccessWrite | AccessTruncate, handled);
    for (const std::string& folder : speciesFolders) {
        AllowBeneath(ruleset, folder, read, handled);
        for (const std::string& file : ListFilesWithExtension(folder, ".so")) {
            const std::string data = SpeciesDataFolder(file);
            if (data.empty()) continue;
            MakeFolders(data);
            AllowBeneath(ruleset, data, handled, handled);
        }
    }
    if (!copyFolder.empty()) {
        AllowBeneath(ruleset, copyFolder, read, handled);
        // Species appended later make their data folders beneath the root.
        if (const std::string root = SpeciesDataRoot(); !root.empty()) {
            MakeFolders(root);
            AllowBeneath(ruleset, root, handled, handled);
        }
    }
    const bool done = syscall(SYS_landlock_restrict_self, ruleset, 0) == 0;
    close(ruleset);
    return done;
}

// Adds the filter's rules for one call; false when libseccomp refused them.
bool AddRules(scmp_filter_ctx filter, const TRefusedCall& call, int nr) {
    const uint32_t trap = SCMP_ACT_TRAP;
    switch (call.Rule) {
    case TRule::Refused: return seccomp_rule_add(filter, trap, nr, 0) == 0;
    case TRule::ProcessClone:
        // posix_spawn (system, popen) clones with CLONE_VFORK and every
        // signal blocked, where a trap would end the process unannounced:
        // it gets the error alone.
        return seccomp_rule_add(filter, trap, nr, 1,
                                SCMP_A0(SCMP_CMP_MASKED_EQ, CLONE_THREAD | CLONE_VFORK, 0)) == 0 &&
               seccomp_rule_add(
                   filter, SCMP_ACT_ERRNO(EPERM), nr, 1,
                   SCMP_A0(SCMP_CMP_MASKED_EQ, CLONE_THREAD | CLONE_VFORK, CLONE_VFORK)) == 0;
    case TRule::SetHandler:
        return seccomp_rule_add(filter, trap, nr, 1, SCMP_A1(SCMP_CMP_NE, 0)) == 0;
    case TRule::ExitGroup:
        return seccomp_rule_add(filter, trap, nr, 1,
                                SCMP_A0(SCMP_CMP_NE, scmp_datum_t(PluginFatalExitCode))) == 0;
    case TRule::ForeignSignal: {
        // The filter is the thread's own, so its ids can be written into it.
        const auto pid = scmp_datum_t(getpid());
        const auto tid = scmp_datum_t(gettid());
        return seccomp_rule_add(filter, trap, nr, 1, SCMP_A0(SCMP_CMP_NE, pid)) == 0 &&
               seccomp_rule_add(filter, trap, nr, 1, SCMP_A1(SCMP_CMP_NE, tid)) == 0 &&
               seccomp_rule_add(filter, trap, nr, 1, SCMP_A2(SCMP_CMP_EQ, SIGKILL)) == 0 &&
               seccomp_rule_add(filter, trap, nr, 1, SCMP_A2(SCMP_CMP_EQ, SIGSTOP)) == 0;
    }
    case TRule::NotImplemented: return seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), nr, 0) == 0;
    }
    return false;
}

// Installs the filter on the calling thread alone (no TSYNC); the error
// number of the failure, 0 on success.
int EnterSeccomp() {
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ALLOW);
    if (!filter) return ENOMEM;
    int error = 0;
    for (size_t i = 0; i < RefusedCount && !error; ++i)
        if (CallTexts[i].Number >= 0 && !AddRules(filter, RefusedCalls[i], CallTexts[i].Number))
            error = EINVAL;
    std::vector<TGuarded> guarded;
    {
        std::lock_guard<std::mutex> lock(GuardLock);
        guarded = Guarded;
    }
    for (size_t i = 0; i < DescriptorCallCount && !error; ++i) {
        const int nr = CallTexts[RefusedCount + i].Number;
        if (nr < 0 || std::strcmp(DescriptorCalls[i].Name, "close_range") == 0) continue;
        const bool writes = DescriptorCalls[i].Name[0] == 'w' ||
                            DescriptorCalls[i].Name[0] == 'p' || DescriptorCalls[i].Name[0] == 's';
        for (const TGuarded& g : guarded) {
            if (writes && g.Writable) continue;
            const scmp_arg_cmp is{DescriptorCalls[i].Argument, SCMP_CMP_EQ, scmp_datum_t(g.Fd), 0};
            if (seccomp_rule_add(filter, SCMP_ACT_TRAP, nr, 1, is) != 0) error = EINVAL;
        }
    }
    if (const int nr = seccomp_syscall_resolve_name("close_range"); nr != __NR_SCMP_ERROR)
        for (const TGuarded& g : guarded)
            if (seccomp_rule_add(filter, SCMP_ACT_TRAP, nr, 2,
                                 SCMP_A0(SCMP_CMP_LE, scmp_datum_t(g.Fd)),
                                 SCMP_A1(SCMP_CMP_GE, scmp_datum_t(g.Fd))) != 0)
                error = EINVAL;
    if (!error) error = -seccomp_load(filter);
    seccomp_release(filter);
    return error;
}

void SayNoLandlock() {
    static std::once_flag said;
    std::call_once(said, [] {
        std::fputs("Zymora: jádro systému nepodporuje Landlock; zabezpečení druhů hlídá jen "
                   "volání systému, ne přístup k souborům.\n",
                   stderr);
    });
}

} // namespace

constinit thread_local bool SpeciesSandboxThread ZYM_SIGNAL_SAFE_TLS = false;

std::string SpeciesDataRoot() {
    const std::string zymora = UserZymoraFolder();
    return zymora.empty() ? zymora : zymora + "/data";
}

std::string SpeciesDataFolder(const std::string& fileName) {
    const std::string root = SpeciesDataRoot();
    if (root.empty()) return {};
    std::string name = fileName.substr(fileName.rfind('/') + 1);
    name = name.substr(0, name.rfind('.'));
    if (name.empty() || name == "." || name == "..") return {};
    return root + "/" + name;
}

int SandboxLandlockAbi() {
    static const int abi = [] {
        long kernel = CreateRuleset(nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
        int found = kernel < 0 ? 0 : int(kernel);
        if (const char* cap = std::getenv("ZYMORA_LANDLOCK_ABI"); cap && *cap) {
            char* end = nullptr;
            long value = std::strtol(cap, &end, 10);
            if (*end == 0 && value >= 0 && value < found) found = int(value);
        }
        return found;
    }();
    return abi;
}

void MakeSpeciesDataFolder(const std::string& fileName) {
    if (const std::string data = SpeciesDataFolder(fileName); !data.empty()) MakeFolders(data);
}

void EnterSpeciesSandbox(const std::vector<std::string>& speciesFolders,
                         const std::string& copyFolder) {
    if (SpeciesSandboxThread) return;
    std::call_once(TextsMade, MakeTexts);
    // Landlock and a filter without privileges both need it; it only ever
    // narrows what execve may grant, which the filter refuses anyway.
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        throw EZymError("Zabezpečení druhů nelze zapnout: " + ErrnoText(errno) + ".");
    if (!EnterLandlock(speciesFolders, copyFolder)) SayNoLandlock();
    if (int error = EnterSeccomp())
        throw EZymError("Zabezpečení druhů nelze zapnout: " + ErrnoText(error) + ".");
    SpeciesSandboxThread = true;
}

void GuardDescriptorFromSpecies(int fd, bool writable) {
    std::lock_guard<std::mutex> lock(GuardLock);
    Guarded.push_back({fd, writable});
}

bool SpeciesSandboxByDefault() {
    const char* value = std::getenv("ZYMORA_SANDBOX");
    return !(value && std::string(value) == "off");
}

bool InSpeciesSandbox() noexcept {
    return SpeciesSandboxThread;
}

bool RefusedLater(int number, unsigned long firstArgument) noexcept {
    return number >= 0 && number == CloneNumber && !(firstArgument & CLONE_VM);
}

const char* RefusedCallText(int number) noexcept {
    if (number == ForkCallNumber) return ForkText;
    for (const TCallText& call : CallTexts)
        if (call.Number == number && number >= 0) return call.Text;
    return "zakázané volání systému";
}
