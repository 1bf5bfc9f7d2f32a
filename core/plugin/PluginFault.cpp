#include "core/plugin/PluginFault.h"

#include "core/plugin/CallWatchdog.h"
#include "core/plugin/ForeignFaultGrace.h"
#include "core/plugin/SpeciesSandbox.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <link.h>
#include <mutex>
#include <optional>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <ucontext.h>
#include <unistd.h>

constinit thread_local TAbandonPoint* volatile ActivePluginCall ZYM_SIGNAL_SAFE_TLS = nullptr;
constinit thread_local TPluginFault LastPluginFault ZYM_SIGNAL_SAFE_TLS;
constinit thread_local int PendingCallEnd ZYM_SIGNAL_SAFE_TLS = 0;

namespace {

// si_code of a SIGSYS raised by a seccomp filter (asm-generic/siginfo.h,
// which clashes with the C library's signal.h).
constexpr int SeccompTrapCode = 1;

constexpr int FaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS};
struct sigaction Previous[NSIG];
int TimeoutSignal = 0;

// Whether the thread registered with a TThreadFaultStack.
constinit thread_local bool ProgramThread ZYM_SIGNAL_SAFE_TLS = false;

// Large enough for the handler itself and for a sanitizer's report when the
// signal is handed on.
constexpr size_t AltStackSize = 256 * 1024;

const void* InstructionAddressOf(void* context) {
    auto* uc = static_cast<ucontext_t*>(context);
#if defined(__x86_64__)
    return reinterpret_cast<const void*>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return reinterpret_cast<const void*>(uc->uc_mcontext.pc);
#elif defined(__i386__)
    return reinterpret_cast<const void*>(uc->uc_mcontext.gregs[REG_EIP]);
#else
    (void)uc;
    return nullptr;
#endif
}

// The first argument of the system call a SIGSYS stopped, and a way to give
// it an answer (the value it returns when the handler returns).
unsigned long SystemCallArgument(void* context) {
    auto* uc = static_cast<ucontext_t*>(context);
#if defined(__x86_64__)
    return static_cast<unsigned long>(uc->uc_mcontext.gregs[REG_RDI]);
#elif defined(__aarch64__)
    return static_cast<unsigned long>(uc->uc_mcontext.regs[0]);
#else
    (void)uc;
    return 0;
#endif
}

bool AnswerSystemCall(void* context, long value) {
    auto* uc = static_cast<ucontext_t*>(context);
#if defined(__x86_64__)
    uc->uc_mcontext.gregs[REG_RAX] = value;
    return true;
#elif defined(__aarch64__)
    uc->uc_mcontext.regs[0] = static_cast<unsigned long long>(value);
    return true;
#else
    (void)uc;
    (void)value;
    return false;
#endif
}

// Whether the calling thread runs under a seccomp filter: the species
// sandbox, or a thread a sandboxed one started.
bool UnderFilter() {
    return prctl(PR_GET_SECCOMP, 0, 0, 0, 0) == 2;
}

bool OnThisThread(const TPluginCallRecord& record) {
    return pthread_equal(record.Thread.load(std::memory_order_relaxed), pthread_self());
}

// The species of a call in progress on another thread that could be
// abandoned (not a library's constructors), or nullptr.
const char* CallOnAnotherThread() {
    for (const TPluginCallRecord& record : PluginCallRecords)
        if ((record.Serial.load(std::memory_order_relaxed) & 1) &&
            record.Code.load(std::memory_order_relaxed) && !OnThisThread(record))
            return record.Name.load(std::memory_order_relaxed);
    return nullptr;
}

// Where the species libraries are mapped (NoteSpeciesLibrary): written under
// the lock, each entry complete before the count that shows it.
struct TNotedLibrary {
    TCodeRange Code;
    char Species[64];
    char File[64];
};
TNotedLibrary NotedLibraries[256];
std::atomic<size_t> NotedCount{0};
std::mutex NotedLock;

const TNotedLibrary* NotedLibraryAt(const void* address) {
    const size_t count = NotedCount.load(std::memory_order_acquire);
    for (size_t i = 0; i < count; ++i)
        if (NotedLibraries[i].Code.Contains(address)) return &NotedLibraries[i];
    return nullptr;
}

// "<cause> v <file>+0x<offset>" into `out`, cut at its size; no allocation.
void PlaceText(char* out, size_t size, const char* cause, const TNotedLibrary& library,
               const void* address) {
    size_t n = 0;
    auto put = [&](const char* s) {
        for (; *s && n + 1 < size; ++s)
            out[n++] = *s;
    };
    put(cause);
    put(" v ");
    put(library.File);
    put("+0x");
    char digits[20];
    int count = 0;
    uintptr_t offset = reinterpret_cast<uintptr_t>(address) - library.Code.Begin;
    do {
        digits[count++] = "0123456789abcdef"[offset & 15];
        offset >>= 4;
    } while (offset && count < 20);
    while (count > 0 && n + 1 < size)
        out[n++] = digits[--count];
    out[n] = 0;
}

void HandOn(int sig, siginfo_t* info, void* context) {
    const struct sigaction& prev = Previous[sig];
    if ((prev.sa_flags & SA_SIGINFO) && prev.sa_sigaction) {
        prev.sa_sigaction(sig, info, context);
        return;
    }
    if (prev.sa_handler != SIG_DFL && prev.sa_handler != SIG_IGN) {
        prev.sa_handler(sig);
        return;
    }
    if (UnderFilter()) {
        // The filter refuses installing a disposition here. A hardware fault
        // repeats with its signal blocked, which makes the kernel end the
        // process with it; a sent signal ends the process with a line.
        if (info->si_code > 0 && sig != SIGSYS) {
            sigaddset(&static_cast<ucontext_t*>(context)->uc_sigmask, sig);
            return;
        }
        WriteFatalLine("vlákno druhů", "zymora",
                       sig == SIGSYS ? RefusedCallText(info->si_syscall)
                                     : "signál mimo volání druhu");
        _exit(PluginFatalExitCode);
    }
    // Back to the default action: a hardware fault repeats when the handler
    // returns and ends the process with the signal; a sent one is re-raised.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    if (info->si_code <= 0) raise(sig);
}

void OnFaultSignal(int sig, siginfo_t* info, void* context) {
    TAbandonPoint* point = ActivePluginCall;
    TPluginFault fault = LastPluginFault;
    fault.Signal = sig;
    fault.Code = info->si_code;
    fault.Address = info->si_addr;
    fault.InstructionAddress = InstructionAddressOf(context);
    fault.SystemCall = sig == SIGSYS && info->si_code == SeccompTrapCode ? info->si_syscall : -1;
    const bool forking =
        fault.SystemCall >= 0 && RefusedLater(fault.SystemCall, SystemCallArgument(context));
    if (forking) {
        // A fork: the C library holds locks around it. It fails with an
        // error, and the call ends as an error once it returns.
        fault.SystemCall = ForkCallNumber;
        if (point && AnswerSystemCall(context, -EPERM)) {
            LastPluginFault = fault;
            PendingCallEnd = AbandonFault;
            return;
        }
    }
    if (point) {
        ActivePluginCall = nullptr;
        LastPluginFault = fault;
        AbandonPluginCall(*point, AbandonFault);
    }
    // No call to abandon on this thread: the process ends, and says which
    // species was running when the fault is a species' own.
    const TPluginCallRecord& own = *OwnPluginCallRecord;
    if ((own.Serial.load(std::memory_order_relaxed) & 1) &&
        !own.Code.load(std::memory_order_relaxed) && OnThisThread(own))
        WriteFatalLine("knihovna druhu", own.Name.load(std::memory_order_relaxed),
                       PluginFaultCause(fault)); // in its constructors
    else if (!ProgramThread) {
        // A thread a species started: the species whose code faulted, else
        // the one whose call runs on another thread.
        if (const TNotedLibrary* library = NotedLibraryAt(fault.InstructionAddress)) {
            char cause[256];
            PlaceText(cause, sizeof cause, PluginFaultCause(fault), *library,
                      fault.InstructionAddress);
            WriteFatalLine("vlákno organismu druhu", library->Species, cause);
        } else if (const char* species = CallOnAnotherThread()) {
            WriteFatalLine("vlákno organismu druhu", species, PluginFaultCause(fault));
        } else {
            WriteFatalLine("vlákno, které program nespustil,", "?", PluginFaultCause(fault));
        }
        // The program may keep its work before the end (ForeignFaultGrace.h),
        // unless the C library holds the allocator's locks for a fork.
        if (!forking) AwaitForeignFaultGrace();
        if (sig == SIGSYS) _exit(PluginFatalExitCode);
    } else if (sig == SIGSYS && fault.SystemCall != -1) {
        WriteFatalLine("vlákno programu", "zymora", PluginFaultCause(fault));
        _exit(PluginFatalExitCode);
    }
    HandOn(sig, info, context);
}

// A time-out sent by the watchdog carries the serial of the call it means; a
// late one, for a call that has ended, finds another serial and is dropped.
void OnTimeoutSignal(int sig, siginfo_t* info, void* context) {
    TAbandonPoint* point = ActivePluginCall;
    const TPluginCallRecord& own = *OwnPluginCallRecord;
    if (!point || info->si_code != SI_QUEUE || !OnThisThread(own) ||
        uint32_t(info->si_value.sival_int) != own.Serial.load(std::memory_order_relaxed))
        return;
    const void* ip = InstructionAddressOf(context);
    const TCodeRange* code = own.Code.load(std::memory_order_relaxed);
    // Outside the species' own code (the C library, the program, the loader)
    // a lock may be held: leave it running, the watchdog asks again soon. If
    // the call returns first, it is still a time-out.
    if (!code || !code->Contains(ip)) {
        if (code && PendingCallEnd == 0) {
            LastPluginFault.Signal = sig;
            LastPluginFault.Code = info->si_code;
            LastPluginFault.Address = nullptr;
            LastPluginFault.InstructionAddress = ip;
            PendingCallEnd = AbandonTimeout;
        }
        return;
    }
    ActivePluginCall = nullptr;
    LastPluginFault.Signal = sig;
    LastPluginFault.Code = info->si_code;
    LastPluginFault.Address = nullptr;
    LastPluginFault.InstructionAddress = ip;
    AbandonPluginCall(*point, AbandonTimeout);
}

// exit() from plug-in code cannot be undone (the handlers registered after
// this one have run), but the process must not end as if all were well.
void ReportExitInsideCall() {
    // A library's constructors run inside dlopen with no abandon point: the
    // thread's record alone shows that call in progress.
    const TPluginCallRecord& call = *OwnPluginCallRecord;
    const bool inLoading =
        (call.Serial.load(std::memory_order_relaxed) & 1) != 0 &&
        pthread_equal(call.Thread.load(std::memory_order_relaxed), pthread_self()) &&
        !call.Code.load(std::memory_order_relaxed);
    if (ActivePluginCall || inLoading) {
        // No code range: the library's constructors, inside dlopen.
        const bool loading = !OwnPluginCallRecord->Code.load(std::memory_order_relaxed);
        WriteFatalLine(loading ? "knihovna druhu" : "organismus druhu",
                       OwnPluginCallRecord->Name.load(std::memory_order_relaxed), "volání exit");
        _exit(PluginFatalExitCode);
    }
}

void InstallHandlers() {
    struct sigaction action {};
    action.sa_sigaction = OnFaultSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int sig : FaultSignals)
        sigaction(sig, &action, &Previous[sig]);

    // The last real-time signals are the ones other libraries are least
    // likely to claim. SA_RESTART: a late time-out that lands in the
    // program's own system call must not make it fail.
    TimeoutSignal = SIGRTMAX - 1;
    struct sigaction timeout {};
    timeout.sa_sigaction = OnTimeoutSignal;
    timeout.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
    sigemptyset(&timeout.sa_mask);
    sigaction(TimeoutSignal, &timeout, nullptr);

    std::atexit(ReportExitInsideCall);
}

bool LooksLikeStackOverflow(const TPluginFault& f) {
    if (f.Signal != SIGSEGV || !f.StackAnchor || !f.Address) return false;
    auto anchor = reinterpret_cast<uintptr_t>(f.StackAnchor);
    auto address = reinterpret_cast<uintptr_t>(f.Address);
    rlimit limit{};
    uintptr_t span = 8u << 20;
    if (getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        span = uintptr_t(limit.rlim_cur);
    // The stack grows down: a fault just below everything the call used.
    return address < anchor && anchor - address <= span + (1u << 20);
}

struct TRangeSearch {
    uintptr_t Address;
    TCodeRange Found;
};

int FindRange(dl_phdr_info* info, size_t, void* data) {
    auto* search = static_cast<TRangeSearch*>(data);
    TCodeRange range{UINTPTR_MAX, 0};
    bool holds = false;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD) continue;
        uintptr_t begin = info->dlpi_addr + ph.p_vaddr;
        uintptr_t end = begin + ph.p_memsz;
        range.Begin = std::min(range.Begin, begin);
        range.End = std::max(range.End, end);
        if (search->Address >= begin && search->Address < end) holds = true;
    }
    if (!holds) return 0;
    search->Found = range;
    return 1;
}

} // namespace

void NoteSpeciesLibrary(const char* species, const char* fileName, const TCodeRange& code) {
    std::lock_guard<std::mutex> lock(NotedLock);
    const size_t count = NotedCount.load(std::memory_order_relaxed);
    if (count == std::size(NotedLibraries) || code.End == 0) return;
    for (size_t i = 0; i < count; ++i)
        if (NotedLibraries[i].Code.Begin == code.Begin) return;
    TNotedLibrary& entry = NotedLibraries[count];
    entry.Code = code;
    std::strncpy(entry.Species, species, sizeof entry.Species - 1);
    std::strncpy(entry.File, fileName, sizeof entry.File - 1);
    NotedCount.store(count + 1, std::memory_order_release);
}

TCodeRange CodeRangeOf(const void* address) {
    TRangeSearch search{reinterpret_cast<uintptr_t>(address), {}};
    dl_iterate_phdr(FindRange, &search);
    return search.Found;
}

int PluginTimeoutSignal() {
    return TimeoutSignal;
}

void InstallPluginFaultHandlers() {
    static std::once_flag installed;
    std::call_once(installed, InstallHandlers);
    StartCallWatchdog();
}

TThreadFaultStack::TThreadFaultStack() {
    if (ProgramThread) return;
    InstallPluginFaultHandlers();
    Memory = new char[AltStackSize];
    stack_t alt{};
    alt.ss_sp = Memory;
    alt.ss_size = AltStackSize;
    sigaltstack(&alt, &Previous);
    Record = &TakePluginCallRecord();
    OwnPluginCallRecord = Record;
    ProgramThread = true;
}

TThreadFaultStack::~TThreadFaultStack() {
    // exit() inside a call on the main thread ends the thread's registration
    // before the exit report reads the call's name: the process is ending
    // anyway, so the registration stays.
    if (!Memory || ActivePluginCall) return;
    ProgramThread = false;
    OwnPluginCallRecord = &SharedPluginCallRecord();
    GiveBackPluginCallRecord(*Record);
    sigaltstack(&Previous, nullptr);
    delete[] Memory;
}

void AdoptPluginCallingThread() {
    InstallPluginFaultHandlers();
    if (ProgramThread) return;
    // Destroyed when the thread ends.
    thread_local std::optional<TThreadFaultStack> adopted;
    adopted.emplace();
}

void RestoreSignalMaskAfterFault(int signal) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

const char* PluginFaultCause(const TPluginFault& fault) {
    switch (fault.Signal) {
    case SIGSEGV:
        return LooksLikeStackOverflow(fault) ? "přetečení zásobníku" : "neplatný přístup do paměti";
    case SIGBUS: return "neplatný přístup do paměti (chyba sběrnice)";
    case SIGFPE:
        switch (fault.Code) {
        case FPE_INTDIV: return "chyba celočíselného dělení (dělení nulou nebo přetečení)";
        case FPE_INTOVF: return "celočíselné přetečení";
        default: return "chyba výpočtu v pohyblivé řádové čárce";
        }
    case SIGILL: return "neplatná instrukce";
    case SIGABRT: return "volání abort";
    case SIGSYS: return RefusedCallText(fault.SystemCall);
    default: return "neočekávaný signál";
    }
}

std::string DescribePluginFault(const TPluginFault& fault) {
    if (fault.Signal == SIGSEGV || fault.Signal == SIGBUS || fault.Signal == SIGFPE ||
        fault.Signal == SIGILL || fault.Signal == SIGABRT || fault.Signal == SIGSYS)
        return PluginFaultCause(fault);
    return "signál " + std::to_string(fault.Signal);
}
