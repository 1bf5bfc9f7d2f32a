/*
 * Turns a hardware fault inside a plug-in call into a recorded error. While ActivePluginCall is
 * set, OnFaultSignal stores the details in LastPluginFault and gives up the call through
 * AbandonPluginCall; with no active call the signal goes on to the handler that was there before.
 * InstallPluginFaultHandlers has to run first, and DescribePluginFault later turns the record into
 * text.
 */
#include "PluginFault.h"

#include <csignal>
#include <cstdint>
#include <sys/resource.h>
#include <ucontext.h>

TAbandonPoint* volatile ActivePluginCall = nullptr;
TPluginFault LastPluginFault;

namespace {

constexpr int FaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
// Indexed by signal number; filled at installation and read by HandOn.
struct sigaction Previous[NSIG];
bool Installed = false;

// Large enough for the handler itself and for a sanitizer's report when the
// signal is handed on.
constexpr size_t AltStackSize = 256 * 1024;
// After a stack overflow the normal stack has no room for a handler, so it runs on this static
// block.
alignas(64) char AltStack[AltStackSize];

void HandOn(int sig, siginfo_t* info, void* context) {
    const struct sigaction& prev = Previous[sig];
    // SA_SIGINFO tells which of the two handler forms was registered, and so which arguments it
    // takes.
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
    // Codes of zero or below mark a signal sent by a process. It would not repeat by itself, so it
    // is raised again and takes effect once the handler returns.
    if (info->si_code <= 0) raise(sig);
}

// The faulting instruction, from the machine state the kernel saved.
const void* InstructionAddressOf(void* context) {
    const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    return reinterpret_cast<const void*>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__i386__)
    return reinterpret_cast<const void*>(uc->uc_mcontext.gregs[REG_EIP]);
#elif defined(__aarch64__)
    return reinterpret_cast<const void*>(uc->uc_mcontext.pc);
#else
    (void)uc;
    return nullptr;
#endif
}

void OnFaultSignal(int sig, siginfo_t* info, void* context) {
    TAbandonPoint* point = ActivePluginCall;
    if (!point) {
        HandOn(sig, info, context);
        return;
    }
    // Cleared before the call is abandoned, so a further fault on the way out goes to HandOn
    // instead of using the same point again.
    ActivePluginCall = nullptr;
    LastPluginFault.Signal = sig;
    LastPluginFault.Code = info->si_code;
    LastPluginFault.Address = info->si_addr;
    LastPluginFault.InstructionAddress = InstructionAddressOf(context);
    AbandonPluginCall(*point, AbandonFault);
}

bool LooksLikeStackOverflow(const TPluginFault& f) {
    if (f.Signal != SIGSEGV || !f.StackAnchor || !f.Address) return false;
    auto anchor = reinterpret_cast<uintptr_t>(f.StackAnchor);
    auto address = reinterpret_cast<uintptr_t>(f.Address);
    rlimit limit{};
    // Used when the stack limit is unlimited or cannot be read. With a limit of 8 MiB, addresses
    // up to 9 MiB below the anchor count as overflow.
    uintptr_t span = 8u << 20;
    if (getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        span = uintptr_t(limit.rlim_cur);
    // The stack grows down: a fault just below everything the call used.
    return address < anchor && anchor - address <= span + (1u << 20);
}

} // namespace

void InstallPluginFaultHandlers() {
    // A second installation would save OnFaultSignal itself in Previous, and HandOn would then
    // call it without end.
    if (Installed) return;
    Installed = true;

    stack_t current{};
    // An alternate stack already in place is kept if it is large enough.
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
}

// The kernel blocks a signal while its handler runs and unblocks it on a normal return. After
// leaving the handler by a jump it must be unblocked here, or the next such fault would end the
// process.
void RestoreSignalMaskAfterFault(int signal) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

std::string DescribePluginFault(const TPluginFault& fault) {
    switch (fault.Signal) {
    case SIGSEGV:
        return LooksLikeStackOverflow(fault) ? "přetečení zásobníku" : "neplatný přístup do paměti";
    case SIGBUS: return "neplatný přístup do paměti (chyba sběrnice)";
    case SIGFPE:
        switch (fault.Code) {
        // On x86 the smallest integer divided by -1 raises the same code as a division by zero, so
        // the text names both.
        case FPE_INTDIV: return "chyba celočíselného dělení (dělení nulou nebo přetečení)";
        case FPE_INTOVF: return "celočíselné přetečení";
        default: return "chyba výpočtu v pohyblivé řádové čárce";
        }
    case SIGILL: return "neplatná instrukce";
    default: return "signál " + std::to_string(fault.Signal);
    }
}
