#include "core/plugin/PluginFault.h"

#include "core/plugin/CallWatchdog.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <link.h>
#include <sys/resource.h>
#include <ucontext.h>
#include <unistd.h>

TAbandonPoint* volatile ActivePluginCall = nullptr;
TPluginFault LastPluginFault;
std::atomic<uint32_t> PluginCallSerial{0};
std::atomic<pthread_t> PluginCallThread{};
std::atomic<const char*> PluginCallName{nullptr};
const TCodeRange* volatile PluginCallCode = nullptr;

namespace {

constexpr int FaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction Previous[NSIG];
bool Installed = false;
int TimeoutSignal = 0;

// Large enough for the handler itself and for a sanitizer's report when the
// signal is handed on.
constexpr size_t AltStackSize = 256 * 1024;
alignas(64) char AltStack[AltStackSize];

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

bool OnCallThread() {
    return pthread_equal(pthread_self(), PluginCallThread.load(std::memory_order_relaxed));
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
    if (!point || !OnCallThread()) {
        // Jumping from here would run the call's thread's recovery on this
        // thread's stack: the process ends instead, and says which species
        // was running when it can.
        if (point)
            WriteFatalLine("vlákno organismu druhu", PluginFaultCause(fault));
        else if ((PluginCallSerial.load(std::memory_order_relaxed) & 1) && OnCallThread())
            WriteFatalLine("knihovna druhu", PluginFaultCause(fault)); // in its constructors
        HandOn(sig, info, context);
        return;
    }
    ActivePluginCall = nullptr;
    LastPluginFault = fault;
    AbandonPluginCall(*point, AbandonFault);
}

// A time-out sent by the watchdog carries the serial of the call it means; a
// late one, for a call that has ended, finds another serial and is dropped.
void OnTimeoutSignal(int sig, siginfo_t* info, void* context) {
    TAbandonPoint* point = ActivePluginCall;
    if (!point || !OnCallThread() || info->si_code != SI_QUEUE ||
        uint32_t(info->si_value.sival_int) != PluginCallSerial.load(std::memory_order_relaxed))
        return;
    const void* ip = InstructionAddressOf(context);
    const TCodeRange* code = PluginCallCode;
    // Outside the species' own code (the C library, the program, the loader)
    // a lock may be held: leave it running, the watchdog asks again soon.
    if (!code || !code->Contains(ip)) return;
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
    if (ActivePluginCall && OnCallThread()) {
        WriteFatalLine("organismus druhu", "volání exit");
        _exit(PluginFatalExitCode);
    }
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

TCodeRange CodeRangeOf(const void* address) {
    TRangeSearch search{reinterpret_cast<uintptr_t>(address), {}};
    dl_iterate_phdr(FindRange, &search);
    return search.Found;
}

int PluginTimeoutSignal() {
    return TimeoutSignal;
}

void InstallPluginFaultHandlers() {
    if (Installed) {
        StartCallWatchdog(); // again in a forked child, which has none
        return;
    }
    Installed = true;

    stack_t current{};
    if (sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_DISABLE) ||
        current.ss_size < AltStackSize) {
        stack_t alt{};
        alt.ss_sp = AltStack;
        alt.ss_size = AltStackSize;
        sigaltstack(&alt, nullptr);
    }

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
    StartCallWatchdog();
}

TThreadFaultStack::TThreadFaultStack() : Memory(new char[AltStackSize]) {
    stack_t alt{};
    alt.ss_sp = Memory;
    alt.ss_size = AltStackSize;
    sigaltstack(&alt, nullptr);
}

TThreadFaultStack::~TThreadFaultStack() {
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    delete[] Memory;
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
    default: return "neočekávaný signál";
    }
}

std::string DescribePluginFault(const TPluginFault& fault) {
    if (fault.Signal == SIGSEGV || fault.Signal == SIGBUS || fault.Signal == SIGFPE ||
        fault.Signal == SIGILL || fault.Signal == SIGABRT)
        return PluginFaultCause(fault);
    return "signál " + std::to_string(fault.Signal);
}
