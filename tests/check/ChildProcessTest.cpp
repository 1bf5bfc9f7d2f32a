// Work run in a child process ends as what it did: a result, a signal, an
// exit, an exception or the processor-time limit; the caller survives each.
#include "cli/ChildProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

// Each row is a function to run and the outcome it must lead to. The single test hands the
// function to RunInChild and compares the returned outcome field by field, so work that aborts,
// exits, throws or spins must leave the test process able to carry on with the next row.
struct TChildRow {
    const char* Name;
    std::function<std::string()> Work;
    TChildOutcome::TKind Kind;
    int Signal;         // Signalled
    int ExitCode;       // Exited
    std::string Report; // Finished
    std::string Errors; // a part of the child's standard error
};

void PrintTo(const TChildRow& row, std::ostream* out) {
    *out << row.Name;
}

class ChildProcess : public ::testing::TestWithParam<TChildRow> {};

TEST_P(ChildProcess, EndsAsTheWorkDid) {
    const TChildRow& row = GetParam();
    TChildOutcome outcome = RunInChild(row.Work, 1);
    // The fields that do not belong to the kind are compared too: an aborted child must show
    // ExitCode 0 and an empty Report, a finished one Signal 0.
    EXPECT_EQ(outcome.Kind, row.Kind);
    EXPECT_EQ(outcome.Signal, row.Signal);
    EXPECT_EQ(outcome.ExitCode, row.ExitCode);
    EXPECT_EQ(outcome.Report, row.Report);
    // An empty Errors is found at position 0 of any text, so rows with "" accept whatever the
    // child printed.
    EXPECT_NE(outcome.Errors.find(row.Errors), std::string::npos) << outcome.Errors;
}

// The 100000 characters of Returns exceed the 65536 bytes a Linux pipe holds by default; a report
// sent through one has to be read while the child still writes.
INSTANTIATE_TEST_SUITE_P(
    Ends, ChildProcess,
    ::testing::Values(TChildRow{"Returns", [] { return std::string(100000, 'r'); },
                                TChildOutcome::Finished, 0, 0, std::string(100000, 'r'), ""},
                      TChildRow{"Aborts",
                                []() -> std::string {
                                    // stderr is unbuffered, so the text is out before abort, which
                                    // need not flush streams.
                                    std::fputs("about to abort\n", stderr);
                                    std::abort();
                                },
                                TChildOutcome::Signalled, SIGABRT, 0, "", "about to abort"},
                      TChildRow{"Exits", []() -> std::string { std::exit(3); },
                                TChildOutcome::Exited, 0, 3, "", ""},
                      TChildRow{"ExitsCleanlyBeforeReporting",
                                []() -> std::string { std::exit(0); }, TChildOutcome::Exited, 0, 0,
                                "", ""},
                      TChildRow{"Throws",
                                []() -> std::string { throw std::runtime_error("broken"); },
                                TChildOutcome::Exited, 0, 125, "", "broken"},
                      TChildRow{"Loops",
                                []() -> std::string {
                                    // The volatile read keeps the loop in place; a loop without
                                    // side effects may be assumed to end and be dropped.
                                    for (volatile int spin = 1; spin;) {}
                                    return {};
                                },
                                TChildOutcome::TimedOut, 0, 0, "", ""}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
