// A fault, a time-out or an abort inside a plug-in ends the step at that
// organism as an error naming the species, and leaves a consistent world that
// runs on; what cannot be recovered from ends the process loudly. Each case
// runs in a child process, so a handler that failed to catch cannot take the
// runner down.
#include "core/plugin/PluginFault.h"
#include "core/plugin/CallWatchdog.h"
#include "core/plugin/ForeignFaultGrace.h"
#include "core/plugin/SpeciesSandbox.h"
#include "core/world/ZymObjects.h"
#include "tests/support/FaultEnd.h"
#include "tests/support/WorldCheck.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <latch>
#include <new>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Allocation with one injected failure: while FailIn is positive, the
// allocation that brings it to 0 throws.
static int FailIn = 0;

void* operator new(size_t size) {
    if (FailIn > 0 && --FailIn == 0) throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}

namespace {

// The limit the time-out cases run with, in milliseconds.
constexpr int32_t TestLimit = 200;

struct TFaultCase {
    const char* Species;
    const char* Fault; // what follows the organism's description, without the end
    int FaultyCount;   // organisms of the faulty species, added between calm ones
};

const TFaultCase Cases[] = {
    {"NullWrite", "chybu: neplatný přístup do paměti", 1},
    {"DivZero", "chybu: chyba celočíselného dělení (dělení nulou nebo přetečení)", 1},
    {"IntMinDiv", "chybu: chyba celočíselného dělení (dělení nulou nebo přetečení)", 1},
    {"Throws", "chybu: nezachycená výjimka std::runtime_error (rozbito)", 1},
    {"ThrowsInt", "chybu: nezachycená výjimka int", 1},
    {"Recursion", "chybu: přetečení zásobníku", 1},
    {"DieThenFault", "chybu: neplatný přístup do paměti", 2},
    {"Loops", ") neodpověděl do 0,2 s", 1},
    {"Aborts", "chybu: volání abort", 1},
};

// The message names the species, the organism's cell and what happened; the
// place in the code may follow (checked by the fault report's own test).
bool Reports(const TFaultCase& c, const std::string& error) {
    const std::string lead = std::string("Organismus druhu \"") + c.Species + "\" na [4, 4] (";
    const size_t at = error.find(c.Fault);
    if (!error.starts_with(lead) || at == std::string::npos) return false;
    const std::string rest = error.substr(at + std::strlen(c.Fault));
    return rest == "." || (rest.starts_with(" v ") && rest.ends_with(".")) ||
           (rest.starts_with(" (cyklus ") && rest.ends_with(")."));
}

void PrintTo(const TFaultCase& c, std::ostream* os) {
    *os << c.Species;
}

// Steps once and returns the error text, or "" when the step succeeded.
std::string StepError(TEnv& env) {
    try {
        env.Step();
    } catch (const EZymError& e) {
        return e.what();
    }
    return {};
}

// The whole case; returns what went wrong, or "".
std::string RunCase(const TFaultCase& c) {
    SetPluginCallTimeout(TestLimit);
    TEnv env(16, 16, {}, ZYM_FAULT_ORG_DIR);
    env.Generator().Seed(7);
    env.AddUserOrg("Calm", 1, 1);
    env.AddUserOrg("Calm", 2, 2);
    for (int i = 0; i < c.FaultyCount; ++i)
        env.AddUserOrg(c.Species, 4, 4);
    env.AddUserOrg("Calm", 5, 5);
    const int32_t maxCount = env.MaxCount();

    std::string error = StepError(env);
    if (!Reports(c, error)) return "first step: got \"" + error + "\"";
    if (env.Cycle != 0) return "Cycle advanced";
    if (env.MaxCount() != maxCount) return "MaxCount recomputed";
    if (env.Orgs()[0]->Age != 1 || env.Orgs()[1]->Age != 1)
        return "calm organisms before missed their turn";
    if (env.Orgs().back()->Age != 0) return "an organism after the fault had its turn";
    if (std::string bad = CheckWorld(env); !bad.empty()) return "after first fault: " + bad;

    // The same plug-in is called again next step, and faults again.
    error = StepError(env);
    if (!Reports(c, error)) return "second step: got \"" + error + "\"";
    if (std::string bad = CheckWorld(env); !bad.empty()) return "after second fault: " + bad;

    // With the faulty organisms killed by the user, the world runs on.
    for (size_t i = 0; i < env.Orgs().size();)
        if (std::string(env.Orgs()[i]->Species) == c.Species)
            env.Orgs()[i]->Die();
        else
            ++i;
    error = StepError(env);
    if (!error.empty()) return "step after the kill failed: " + error;
    if (env.Cycle != 1) return "Cycle not 1 after a clean step";
    if (std::string bad = CheckWorld(env); !bad.empty()) return "after clean step: " + bad;
    return {};
}

class PluginFault : public testing::TestWithParam<TFaultCase> {};

TEST_P(PluginFault, EndsTheStepAndKeepsTheWorld) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::string bad = RunCase(GetParam());
            if (!bad.empty()) std::cerr << bad << std::endl;
            std::exit(bad.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Runs the case on a plug-in calling thread of its own (its alternate signal
// stack and call record), inside the species sandbox when `sandboxed`, and
// ends the death test's child with 0 when the case held.
[[noreturn]] void RunCaseOnAThreadOfItsOwn(const TFaultCase& c, bool sandboxed) {
    InstallPluginFaultHandlers();
    std::string bad;
    std::thread stepper([&] {
        const TThreadFaultStack stack;
        if (sandboxed) EnterSpeciesSandbox({ZYM_FAULT_ORG_DIR});
        bad = RunCase(c);
    });
    stepper.join();
    if (!bad.empty()) std::cerr << bad << std::endl;
    std::exit(bad.empty() ? 0 : 1);
}

// The window steps its world on a thread of its own, which brings its own
// alternate signal stack: the same faults, a stack overflow included, end the
// step there in the same way.
TEST_P(PluginFault, EndsTheStepOnAThreadOfItsOwn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunCaseOnAThreadOfItsOwn(GetParam(), false), testing::ExitedWithCode(0), "");
}

// Inside the species sandbox (SpeciesSandbox.h) every fault, the time-out
// and abort keep their errors: the handlers there need no refused call.
TEST_P(PluginFault, EndsTheStepInTheSandbox) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunCaseOnAThreadOfItsOwn(GetParam(), true), testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Table, PluginFault, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<TFaultCase>& info) {
                             return std::string(info.param.Species);
                         });

// A fault in the program's own code, outside any plug-in call, is not
// swallowed: the process still dies of the signal.
TEST(PluginFaultHandlers, LeaveFaultsOutsidePluginsAlone) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            TEnv env(4, 4, {}, ZYM_FAULT_ORG_DIR);
            std::raise(SIGSEGV);
        },
        "");
}

// Running out of memory inside an interface operation (the plug-in is C++,
// yet no exception of the program may reach it) ends the call as an error,
// and the operation leaves no trace: no child in a cell but not in Orgs, no
// food counted twice. Every allocation of the turn fails once in turn.
TEST(PluginFaultMemory, FailedAllocationEndsTheCallCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::string bad;
            int failures = 0;
            for (int nth = 1; bad.empty(); ++nth) {
                TEnv env(8, 8, {}, ZYM_FAULT_ORG_DIR);
                env.AddUserOrg("Calm", 1, 1);
                env.AddUserOrg("Divides", 4, 4);
                env.AddUserOrg("Calm", 2, 2);
                env.AddUserOrg("Calm", 3, 3); // Orgs is full: the child needs a larger one
                FailIn = nth;
                std::string error = StepError(env);
                bool injected = FailIn == 0;
                FailIn = 0;
                if (!injected) break; // the turn needs fewer allocations than nth
                ++failures;
                if (!error.empty() &&
                    (!error.starts_with("Organismus druhu \"Divides\" na [4, 4]") ||
                     !error.ends_with(" chybu: nedostatek paměti.")))
                    bad = "allocation " + std::to_string(nth) + ": " + error;
                else if (std::string w = CheckWorld(env); !w.empty())
                    bad = "allocation " + std::to_string(nth) + ": " + w;
            }
            if (bad.empty() && failures < 4)
                bad = "only " + std::to_string(failures) + " allocations";
            if (!bad.empty()) std::cerr << bad << std::endl;
            std::exit(bad.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// What the program cannot recover from ends the process with a line naming
// the species, never silently and never by running on: a fault on a thread
// the plug-in started, exit() inside OrgRun, a call that never returns to its
// own code, a lock left held after an abandoned call.
struct TFatalCase {
    const char* Species; // nullptr: no plug-in, an abandoned call that never recovers
    const char* Line;    // a part of the line on standard error
    bool ByWatchdog;     // ends with PluginFatalExitCode (else by the fault's own signal)
    bool OnLoad = false; // the library fails in its constructors, in a folder of its own
};

const TFatalCase FatalCases[] = {
    {"ThreadFault", "vlákno organismu druhu \"ThreadFault\": neplatný přístup do paměti", false},
    {"Exits", "organismus druhu \"Exits\": volání exit; program končí.", true},
    {"Sleeps", "organismus druhu \"Sleeps\": neodpověděl do 0,4 s; program končí.", true},
    {nullptr, "\"Otrava\": neplatný přístup do paměti; program se po chybě nevzpamatoval do 3 s",
     true},
    {"CtorLoops", "knihovna druhu \"CtorLoops\": neodpověděla do 0,4 s; program končí.", true,
     true},
    {"CtorFaults", "knihovna druhu \"CtorFaults\": neplatný přístup do paměti", false, true},
};

void PrintTo(const TFatalCase& c, std::ostream* os) {
    *os << (c.Species ? c.Species : "LockLeftHeld");
}

class PluginFatal : public testing::TestWithParam<TFatalCase> {};

TEST_P(PluginFatal, EndsTheProcessLoudly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const TFatalCase& c = GetParam();
    auto ended = [&c](int status) {
        if (c.ByWatchdog) return WIFEXITED(status) && WEXITSTATUS(status) == PluginFatalExitCode;
        return !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    };
    EXPECT_EXIT(
        {
            SetPluginCallTimeout(TestLimit);
            if (c.OnLoad) TEnv(4, 4, {}, std::string(ZYM_CTOR_ORG_DIR) + c.Species);
            TEnv env(16, 16, {}, ZYM_FAULT_ORG_DIR);
            if (c.Species) {
                env.AddUserOrg(c.Species, 4, 4);
                try {
                    env.Step();
                } catch (const EZymError& e) {
                    std::cerr << "recovered: " << e.what() << std::endl;
                }
            } else {
                NoteAbandonedCall("Otrava", "neplatný přístup do paměti");
            }
            for (;;)
                pause();
        },
        ended, c.Line);
}

INSTANTIATE_TEST_SUITE_P(Table, PluginFatal, testing::ValuesIn(FatalCases),
                         [](const testing::TestParamInfo<TFatalCase>& info) {
                             return std::string(info.param.Species ? info.param.Species
                                                                   : "LockLeftHeld");
                         });

// Whether a plug-in call that could be abandoned is in progress on any
// thread, as the watchdog and the fault handlers see it.
bool CallInProgress() {
    for (const TPluginCallRecord& record : PluginCallRecords)
        if ((record.Serial.load() & 1) && record.Code.load()) return true;
    return false;
}

// Standard error that names no species.
class TNamesNoSpecies : public testing::MatcherInterface<const std::string&> {
public:
    bool MatchAndExplain(const std::string& text, testing::MatchResultListener*) const override {
        return text.find("druhu") == std::string::npos;
    }
    void DescribeTo(std::ostream* os) const override { *os << "names no species"; }
};

// The window's own threads call plug-ins too. A fault in the program's code
// on one of them, outside any call, is the program's: it is not blamed on
// the species whose call another program thread is running meanwhile.
void FaultBesideAnotherThreadsCall() {
    SetPluginCallTimeout(0); // the call below runs until the process ends
    const TThreadFaultStack pluginThread;
    std::thread stepper([] {
        const TThreadFaultStack own;
        TEnv env(8, 8, {}, ZYM_FAULT_ORG_DIR);
        env.AddUserOrg("Loops", 4, 4);
        env.Step();
    });
    stepper.detach();
    while (!CallInProgress())
        usleep(1000);
    volatile int* volatile nowhere = nullptr; // a volatile store the optimiser keeps
    *nowhere = 1;
}

TEST(PluginFaultThreads, AFaultOutsideCallsIsNotBlamedOnAnotherThreadsSpecies) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The fault's own signal, or a sanitizer's report of it.
    EXPECT_DEATH(FaultBesideAnotherThreadsCall(), testing::MakeMatcher(new TNamesNoSpecies));
}

// What one thread saw: its step's error, and its fault record's signal once
// both threads' faults have happened.
struct TThreadFault {
    std::string Error;
    int Signal = 0;
};

// A fault in `species`' call on a thread of its own, after `before` and
// before `after`; its record is read once `both` opens, after both faults.

void FaultOnThread(const char* species, std::latch& before, std::latch& after, std::latch& both,
                   TThreadFault& out) {
    const TThreadFaultStack pluginThread;
    before.wait();
    TEnv env(8, 8, {}, ZYM_FAULT_ORG_DIR);
    env.AddUserOrg(species, 4, 4);
    out.Error = StepError(env);
    after.count_down();
    both.wait();
    out.Signal = LastPluginFault.Signal;
    if (std::string bad = CheckWorld(env); !bad.empty()) out.Error = bad;
}

// The first thread faults, then the second; returns what went wrong, or "".
std::string FaultsOnTwoThreads() {
    std::latch start(0), firstFaulted(1), secondFaulted(1);
    TThreadFault first, second;
    std::thread a(FaultOnThread, "NullWrite", std::ref(start), std::ref(firstFaulted),
                  std::ref(secondFaulted), std::ref(first));
    std::thread b(FaultOnThread, "DivZero", std::ref(firstFaulted), std::ref(secondFaulted),
                  std::ref(secondFaulted), std::ref(second));
    a.join();
    b.join();
    if (!first.Error.starts_with("Organismus druhu \"NullWrite\"") ||
        !second.Error.starts_with("Organismus druhu \"DivZero\""))
        return "errors: " + first.Error + " | " + second.Error;
    if (first.Signal != SIGSEGV || second.Signal != SIGFPE)
        return "fault records: " + std::to_string(first.Signal) + ", " +
               std::to_string(second.Signal);
    return {};
}

// Each thread keeps its own fault record: a later fault on another thread
// leaves it as it was.
TEST(PluginFaultThreads, EachThreadKeepsItsOwnFaultRecord) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::string bad = FaultsOnTwoThreads();
            if (!bad.empty()) std::cerr << bad << std::endl;
            std::exit(bad.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// A call that never returns on one thread, run through the whole fault case,
// while another thread steps a calm world on and on; returns what went
// wrong, or "".
std::string LongCallBesideABusyThread() {
    std::atomic<bool> done{false};
    std::string bad, busyBad;
    std::thread looping([&] {
        const TThreadFaultStack pluginThread;
        bad = RunCase({"Loops", ") neodpověděl do 0,2 s", 1});
        done = true;
    });
    std::thread busy([&] {
        const TThreadFaultStack pluginThread;
        TEnv env(16, 16, {}, ZYM_FAULT_ORG_DIR);
        while (!done) {
            while (env.Orgs().size() < 16)
                env.AddUserOrg("Calm", env.Random(16), env.Random(16));
            env.Step();
        }
        busyBad = CheckWorld(env);
    });
    looping.join();
    busy.join();
    return bad + busyBad;
}

// The time limit holds for each thread's call on its own: a call that never
// returns is cut at the limit while another thread's calls begin and end all
// the time.
TEST(PluginFaultThreads, ALongCallIsCutWhileAnotherThreadCallsOnAndOn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            alarm(60); // a call that is never cut would hang the test
            std::string bad = LongCallBesideABusyThread();
            if (!bad.empty()) std::cerr << bad << std::endl;
            std::exit(bad.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// A fault on a thread the program did not start waits for the program that
// made the fault's notice (ForeignFaultGrace.h), at most the grace: the
// process ends with the fault's line as soon as the program answers, after
// the grace when it never does (its save stuck on a lock the fault left
// held), and at once where no notice was made (the runner).
enum class TNoticeReader { None, Answers, Silent };
struct TGraceCase {
    const char* Name;
    TNoticeReader Reader;
    int64_t AtLeastMs, AtMostMs; // from the start of the child to its end
};
std::ostream& operator<<(std::ostream& out, const TGraceCase& c) {
    return out << c.Name;
}

[[noreturn]] void FaultOnAForeignThread(TNoticeReader reader) {
    InstallPluginFaultHandlers();
    const int notice = reader == TNoticeReader::None ? -1 : ForeignFaultNotice();
    std::thread([] {
        // In the first page, never mapped; not null, which the undefined
        // behaviour sanitizer would report before the fault.
        volatile int* volatile nowhere = reinterpret_cast<volatile int*>(uintptr_t(64));
        *nowhere = 1;
    }).detach();
    for (;;) {
        if (reader == TNoticeReader::Answers && ForeignFaultPending()) {
            uint64_t count = 0;
            while (read(notice, &count, sizeof count) < 0)
                usleep(1000);
            EndForeignFaultGrace();
        }
        usleep(1000);
    }
}

class ForeignFaultGrace : public testing::TestWithParam<TGraceCase> {};

TEST_P(ForeignFaultGrace, EndsTheProcessWithinTheGrace) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EXIT(FaultOnAForeignThread(GetParam().Reader), EndedByTheFault,
                "Zymora: vlákno, které program nespustil, \"\\?\": neplatný přístup do paměti");
    const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - start)
                           .count();
    EXPECT_GE(ms, GetParam().AtLeastMs);
    EXPECT_LE(ms, GetParam().AtMostMs);
}

INSTANTIATE_TEST_SUITE_P(
    Readers, ForeignFaultGrace,
    testing::Values(TGraceCase{"NoNotice", TNoticeReader::None, 0, ForeignFaultGraceMs / 2},
                    TGraceCase{"Answers", TNoticeReader::Answers, 0, ForeignFaultGraceMs / 2},
                    TGraceCase{"Silent", TNoticeReader::Silent, ForeignFaultGraceMs,
                               ForeignFaultGraceMs * 2}),
    [](const testing::TestParamInfo<TGraceCase>& info) { return std::string(info.param.Name); });

// OrgRequiredVersion that throws, faults or never returns costs its own
// library only: the others load, and the world made from them runs.
TEST(PluginFaultLoading, SkipsTheFailingLibraryWithItsReason) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SetPluginCallTimeout(TestLimit);
            TEnv env(8, 8, {}, ZYM_LOAD_FAULT_ORG_DIR);
            std::string seen;
            for (const auto& species : env.SpeciesList)
                seen += species->Name + ";";
            for (const auto& r : env.RejectedLibraries)
                seen += r.Path.substr(r.Path.rfind('/') + 1) + ": " + r.Reason + ";";
            env.AddUserOrg("Calm", 1, 1);
            env.Step();
            std::string bad = CheckWorld(env);
            const std::string expected =
                "Calm;"
                "VersionFaults.so: při načítání: neplatný přístup do paměti;"
                "VersionLoops.so: neodpověděla do 0,2 s;"
                "VersionThrows.so: při načítání: výjimka (rozbito);";
            if (seen != expected) bad += "got " + seen;
            if (!bad.empty()) std::cerr << bad << std::endl;
            std::exit(bad.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Offsets at the ends of int32_t and null out pointers are answered, not
// overflowed or written through (the sanitizer build checks the arithmetic).
TEST(InterfaceArguments, ExtremeOffsetsAndNullPointers) {
    TEnv env(8, 8, {}, ZYM_FAULT_ORG_DIR);
    IOrg* o = env.AddUserOrg("Calm", 0, 0)->Intf();
    const std::pair<int32_t, int32_t> offsets[] = {
        {INT32_MAX, 0}, {0, INT32_MAX}, {INT32_MIN, 0}, {0, INT32_MIN}, {INT32_MAX, INT32_MIN}};
    for (auto [dx, dy] : offsets) {
        SCOPED_TRACE(std::to_string(dx) + ", " + std::to_string(dy));
        EXPECT_EQ(o->lpVtbl->GetFoodAt(o, dx, dy), 0u);
        EXPECT_EQ(o->lpVtbl->GetChemAt(o, dx, dy), 0u);
        EXPECT_STREQ(o->lpVtbl->GetSpeciesAt(o, dx, dy), "");
    }
    const ZymGuid iorg{};
    EXPECT_EQ(uint32_t(o->lpVtbl->QueryInterface(o, nullptr, nullptr)), 0x80004003u);
    EXPECT_EQ(uint32_t(o->lpVtbl->QueryInterface(o, &iorg, nullptr)), 0x80004003u);
    EXPECT_EQ(o->lpVtbl->AddRef(o), 2); // no reference was taken above
    o->lpVtbl->Release(o);
    EXPECT_EQ(CheckWorld(env), "");
}

} // namespace
