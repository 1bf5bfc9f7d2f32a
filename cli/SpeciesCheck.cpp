/*
 * Checks one species library by copying it into a temporary folder, loading it once alone as a
 * probe and, if that succeeds, running the cases of CheckCases in child processes. A child hands
 * its result back as JSON text; ChildCase turns that, or the way the child ended, into one object
 * with an "outcome", and RunCase decides from it whether the case passed. The results gather in
 * one report, which is printed as JSON or Czech text and also gives the exit code. The probe has
 * to come first, since it names the species and decides whether the cases run at all.
 */
#include "cli/SpeciesCheck.h"

#include "cli/ChildProcess.h"
#include "cli/RunOptions.h"
#include "cli/SpeciesCheckCases.h"

#include "core/base/ErrnoText.h"
#include "core/base/ZymError.h"
#include "core/plugin/CallWatchdog.h"
#include "core/plugin/SpeciesSandbox.h"
#include "core/plugin/SpeciesThread.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <strings.h>

namespace fs = std::filesystem;

namespace {

using json = nlohmann::ordered_json;

// A private folder for the species copies and saved worlds, removed at the end.
struct TWorkFolder {
    fs::path Path;
    TWorkFolder() {
        // mkdtemp writes the folder's real name over the six X's, so it needs a writable string,
        // and Path can be set only afterwards.
        std::string pattern = (fs::temp_directory_path() / "zymora-check-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw EZymError("Nelze vytvořit dočasnou složku: " + ErrnoText(errno));
        Path = pattern;
    }
    // Failure goes into an error_code that is dropped: a destructor must not throw, above all
    // while an exception from the check is unwinding.
    ~TWorkFolder() {
        std::error_code ignored;
        fs::remove_all(Path, ignored);
    }
};

// The sizes are compared first so that one length fits both strings: "Cizinec" equals "CIZINEC"
// but not "Cizinec2".
bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

// Copies the library and a second copy under the stranger's name into
// `folder`, and the library alone into `probe`: a constructor that ends the
// process while the probe loads is then blamed on the library, not on the
// stranger, which sorts first. The stranger is a copy, not a link: the loader
// would otherwise map the same library twice under one set of statics.
TCheckSpecies PrepareSpecies(const std::string& library, const fs::path& folder,
                             const fs::path& probe) {
    std::error_code error;
    // With an error_code a missing or unreachable path gives false instead of a filesystem
    // exception, so it ends in the same message as a folder would.
    if (!fs::is_regular_file(library, error))
        throw EZymError("Soubor \"" + library + "\" neexistuje nebo není běžný soubor.");
    TCheckSpecies s;
    s.Folder = folder.string();
    s.ProbeFolder = probe.string();
    s.FileName = fs::path(library).filename().string();
    std::string ext = fs::path(s.FileName).extension().string();
    // After this the name ends in three characters that can be cut off as the extension, here and
    // in RunSpeciesCheck. "foo.SO" stays as it is; "foo.so.1" has the extension ".1" and becomes
    // "foo.so.1.so".
    if (!EqualIgnoringCase(ext, ".so")) s.FileName += ".so";
    const std::string stem = s.FileName.substr(0, s.FileName.size() - 3);
    // Both copies share one folder and copy_file refuses an existing target, so the names must
    // differ. Case is ignored, so "cizinec.so" also gets the stranger "Cizinec2.so".
    s.StrangerFileName = EqualIgnoringCase(stem, "Cizinec") ? "Cizinec2.so" : "Cizinec.so";
    for (const fs::path& to :
         {folder / s.FileName, folder / s.StrangerFileName, probe / s.FileName}) {
        fs::copy_file(library, to, error);
        if (error)
            throw EZymError("Soubor \"" + library + "\" nelze zkopírovat: " + error.message());
    }
    return s;
}

// Turns a key of a case's "deaths" object into the Czech wording of the text report; a key missing
// from the table shows as "?". The JSON report keeps the keys.
const char* CauseName(const std::string& key) {
    static const std::pair<const char*, const char*> names[] = {
        {"die", "Die"},
        {"lost_attack", "prohraný útok"},
        {"killed", "zabit v boji"},
        {"age", "věk"},
        {"energy", "energie"},
        {"mass", "hmotnost"},
        {"released", "uvolněn modulem"},
    };
    for (const auto& [k, name] : names)
        if (key == k) return name;
    return "?";
}

// sigabbrev_np gives the name without its prefix, "SEGV" for SIGSEGV, and null for a signal it
// does not know, which is then shown by number.
std::string SignalName(int signal) {
    const char* abbrev = sigabbrev_np(signal);
    return abbrev ? "SIG" + std::string(abbrev) : std::to_string(signal);
}

// The child's report, or the reason there is none, as the case's JSON:
// "outcome" is "ok", "error", "timeout", "signal" or "exit", "message" a
// Czech sentence for anything but "ok".
json ChildCase(const TCheckCase& c, const std::function<json()>& work) {
    // Text still waiting in these buffers would be copied into the child and could come out twice.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    TChildOutcome outcome = RunInChild([&] { return work().dump(); }, c.TimeLimitSeconds);
    json j;
    switch (outcome.Kind) {
    // A child can finish and still leave a report that does not parse. The break in the handler
    // leaves the switch, so the CPU time and the child's error output are still added below.
    case TChildOutcome::Finished: try { j = json::parse(outcome.Report);
        } catch (const json::exception&) {
            j["outcome"] = "exit";
            j["message"] = "proces předal neúplnou zprávu";
            break;
        }
        // A child reports success by a null "error". A missing key reads as null too, because
        // operator[] creates it.
        if (j["error"].is_null()) {
            j["outcome"] = "ok";
        } else {
            j["outcome"] = "error";
            // "steps" counts the completed steps, so the failing one is the next: with 41 done the
            // message names step 42.
            j["message"] = "v kroku " + std::to_string(j["steps"].get<int64_t>() + 1) + ": " +
                           j["error"].get<std::string>();
        }
        break;
    case TChildOutcome::TimedOut:
        j["outcome"] = "timeout";
        j["message"] = "neskončil do " + std::to_string(c.TimeLimitSeconds) + " s času procesoru";
        break;
    case TChildOutcome::Signalled:
        j["outcome"] = "signal";
        j["message"] = "proces skončil signálem " + SignalName(outcome.Signal);
        break;
    case TChildOutcome::Exited:
        j["outcome"] = "exit";
        // PluginFatalExitCode is the program's own end, with a line on
        // standard error saying why; any other code came from the species.
        j["message"] = "proces skončil předčasně s kódem " + std::to_string(outcome.ExitCode) +
                       (outcome.ExitCode == PluginFatalExitCode
                            ? " (program sám skončil po zaseknutí nebo nenapravitelné chybě "
                              "modulu; důvod je v hlášení níže)"
                            : " (exit uvnitř modulu?)");
        break;
    }
    // Rounds to hundredths, 1.2345 to 1.23, whichever way the child ended.
    j["cpu_seconds"] = std::round(outcome.CpuSeconds * 100) / 100;
    if (!outcome.Errors.empty()) j["stderr"] = outcome.Errors;
    return j;
}

// The first offset at which two files differ, or -1 when they are equal.
int64_t FirstDifference(const fs::path& a, const fs::path& b) {
    // Reads both files whole and compares their common length. If that part is equal but one file
    // is longer, the difference starts where the shorter ends: 100 and 120 bytes give 100.
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    std::string da((std::istreambuf_iterator<char>(fa)), {});
    std::string db((std::istreambuf_iterator<char>(fb)), {});
    size_t n = std::min(da.size(), db.size());
    for (size_t i = 0; i < n; ++i)
        if (da[i] != db[i]) return int64_t(i);
    return da.size() == db.size() ? -1 : int64_t(n);
}

// The thread a case's child runs the species on: a sandboxed one, or
// without the sandbox the child's own (TSpeciesThread::TOnCaller).
void MakeCaseThread(std::optional<TSpeciesThread>& thread, bool sandbox,
                    const std::string& folder) {
    // The optional lets the caller own the thread while one of two constructors is chosen here.
    // The folder with the species goes to the sandboxed thread only.
    if (sandbox)
        thread.emplace(true, std::vector<std::string>{folder});
    else
        thread.emplace(TSpeciesThread::TOnCaller{});
}

json RunCase(const TCheckCase& c, const TCheckSpecies& species, uint64_t seed, const fs::path& work,
             bool sandbox) {
    // Each call starts a fresh child, and the thread is made inside it, so no species code runs in
    // the checker's own process. An empty saveTo means the world is not saved.
    auto run = [&](const std::string& saveTo) {
        return ChildCase(c, [&] {
            std::optional<TSpeciesThread> thread;
            MakeCaseThread(thread, sandbox, species.Folder);
            return RunCheckCase(*thread, c, species, seed, saveTo);
        });
    };
    json j;
    if (c.Kind == TCaseKind::Determinism) {
        const fs::path first = work / "first.env", second = work / "second.env";
        j = run(first.string());
        // The second run is worth making only when the first succeeded, since a failed run saves
        // no world to compare.
        if (j["outcome"] == "ok") {
            json again = run(second.string());
            if (again["outcome"] != "ok") {
                // The second run's failure replaces the first run's good result, so the case
                // reports what went wrong.
                j = again;
            } else if (int64_t at = FirstDifference(first, second); at >= 0) {
                // Only the outcome and message change; the counts reported beside them remain
                // those of the first run.
                j["outcome"] = "different";
                j["message"] = "uložené světy se liší od bajtu " + std::to_string(at) +
                               " (vlastní zdroj náhody nebo stav mimo paměť organismu?)";
            }
        }
    } else {
        j = run({});
    }
    // Misuse fails a case even when every step ran. A child that ended without a report has none
    // of these lists, so "truncated" is looked for before they are read.
    const bool misuse =
        j.contains("truncated") &&
        (!j["truncated"].empty() || !j["freed_use"].empty() || !j["memory_out_of_range"].empty());
    json out;
    // ordered_json keeps insertion order, so the key, name and verdict come first in the output
    // and the child's fields follow.
    out["key"] = c.Key;
    out["name"] = c.Name;
    out["passed"] = j["outcome"] == "ok" && !misuse;
    for (auto& [k, v] : j.items())
        out[k] = v;
    return out;
}

void WriteCaseText(std::ostream& out, const json& c) {
    out << (c["passed"].get<bool>() ? "[OK]    " : "[CHYBA] ") << c["name"].get<std::string>();
    if (c.contains("message")) {
        out << ": " << c["message"].get<std::string>();
    } else if (c["key"] == "long-run") {
        // No message means the outcome was "ok", so the run's own fields are present. Extinction
        // is told here but does not fail the case.
        if (c["extinct_at"].is_null())
            out << ": přežil (" << c["population"] << " organismů po " << c["steps"] << " krocích)";
        else
            out << ": vyhynul v kroku " << c["extinct_at"];
    }
    out << "\n";
    // These lists are looked up with contains because a case whose child crashed or timed out has
    // no such fields.
    if (c.contains("truncated"))
        for (const auto& t : c["truncated"])
            out << "        " << t["call"].get<std::string>() << ": " << t["argument"]
                << ". argument " << t["value"] << " působí jako " << t["acting_as"]
                << " (jen dolních 8 bitů platí; " << t["count"] << "×)\n";
    if (c.contains("memory_out_of_range"))
        for (const auto& m : c["memory_out_of_range"])
            out << "        " << m["call"].get<std::string>() << ": index " << m["index"]
                << " leží mimo paměť organismu (" << m["count"] << "×)\n";
    if (c.contains("refused_call") && !c["refused_call"].is_null())
        out << "        zabezpečení druhů odmítlo volání systému "
            << c["refused_call"].get<std::string>() << "\n";
    if (c.contains("freed_use"))
        for (const auto& f : c["freed_use"])
            out << "        " << f["call"].get<std::string>()
                << " volán na rozhraní uvolněného organismu (" << f["count"] << "×)\n";
    if (c.contains("stderr")) {
        std::istringstream lines(c["stderr"].get<std::string>());
        for (std::string line; std::getline(lines, line);)
            out << "        | " << line << "\n";
    }
}

void WriteReportText(std::ostream& out, const json& report) {
    out << "Kontrola druhu \"" << report["species"].get<std::string>() << "\" ("
        << report["library"].get<std::string>() << "), semínko " << report["seed"] << "\n\n";
    int passed = 0;
    // Sums the deaths over the cases that delivered a report, failed ones included. A determinism
    // case adds one run's deaths, not both.
    json deaths = json::object();
    for (const auto& c : report["cases"]) {
        WriteCaseText(out, c);
        if (c["passed"].get<bool>()) ++passed;
        if (c.contains("deaths"))
            for (auto& [cause, n] : c["deaths"].items())
                deaths[cause] = deaths.value(cause, int64_t(0)) + n.get<int64_t>();
    }
    if (!deaths.empty()) {
        out << "\nÚmrtí podle příčiny (všechny případy):";
        const char* sep = " ";
        for (auto& [cause, n] : deaths.items()) {
            out << sep << CauseName(cause) << " " << n;
            sep = ", ";
        }
        out << "\n";
    }
    out << "\nVýsledek: " << passed << " z " << report["cases"].size() << " případů v pořádku.\n";
}

} // namespace

TCheckOptions ParseCheckOptions(const std::vector<std::string>& args) {
    TCheckOptions o;
    // The default is set before the loop so that a --sandbox argument can replace it; if an option
    // is repeated, the last one counts.
    o.Sandbox = SpeciesSandboxByDefault();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--json") {
            o.Json = true;
        } else if (a == "--seed") {
            if (i + 1 >= args.size()) throw EZymError("Chybný argument: --seed bez hodnoty");
            const std::string& text = args[++i];
            uint64_t seed = 0;
            // The whole text must be used up: "12x" stops at the x and is refused, as is "-1",
            // because from_chars takes no minus sign for an unsigned type.
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
            if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
                seed > uint64_t(INT64_MAX))
                throw EZymError("Chybný argument: semínko \"" + text + "\"");
            o.Seed = seed;
        } else if (a == "--sandbox") {
            if (i + 1 >= args.size()) throw EZymError("Chybný argument: --sandbox bez hodnoty");
            o.Sandbox = ParseSandboxSwitch(args[++i]);
        } else if (o.Library.empty() && !a.starts_with("--")) {
            // An empty Library means none was given yet, so a second path falls to the branch
            // below and is refused.
            o.Library = a;
        } else {
            throw EZymError("Chybný argument: neznámá volba \"" + a + "\"");
        }
    }
    if (o.Library.empty()) throw EZymError("Chybný argument: chybí knihovna druhu");
    return o;
}

int RunSpeciesCheck(const TCheckOptions& options) {
    // Declared first, so the folder outlives all that uses it and is removed on a normal return
    // and when an exception unwinds.
    TWorkFolder work;
    const fs::path org = work.Path / "org";
    const fs::path alone = work.Path / "alone";
    fs::create_directory(org);
    fs::create_directory(alone);
    const TCheckSpecies species = PrepareSpecies(options.Library, org, alone);

    json report;
    report["library"] = options.Library;
    report["seed"] = options.Seed;
    // Only the name is set; the probe runs under the default time limit of TCheckCase.
    TCheckCase probeCase;
    probeCase.Name = "načtení";
    json probe = ChildCase(probeCase, [&] {
        std::optional<TSpeciesThread> thread;
        MakeCaseThread(thread, options.Sandbox, species.ProbeFolder);
        json j = ProbeSpecies(*thread, species);
        // ProbeSpecies writes no "error"; the null tells ChildCase that the child's work
        // succeeded, even if the library was turned down.
        j["error"] = nullptr;
        return j;
    });
    // The order matters: "loaded" exists only in the report of a child that finished well.
    const bool loaded = probe["outcome"] == "ok" && probe["loaded"].get<bool>();
    report["species"] = loaded ? probe["name"].get<std::string>()
                               : species.FileName.substr(0, species.FileName.size() - 3);
    // ordered_json holds its members in a vector, so a new key in report may move this array.
    // "passed" is therefore added only after the last use of cases.
    auto& cases = report["cases"] = json::array();
    if (!loaded) {
        json c;
        c["key"] = "load";
        c["name"] = "načtení knihovny";
        c["passed"] = false;
        // A probe that ran well but did not accept the library becomes "rejected"; otherwise its
        // own outcome, such as "signal", is passed on.
        c["outcome"] = probe["outcome"] == "ok" ? "rejected" : probe["outcome"];
        std::string message = "knihovna nebyla přijata jako druh";
        if (probe.contains("message"))
            message += ": " + probe["message"].get<std::string>();
        else if (!probe.value("reason", std::string()).empty())
            message += ": " + probe["reason"].get<std::string>();
        c["message"] = message;
        if (probe.contains("stderr")) c["stderr"] = probe["stderr"];
        cases.push_back(c);
    } else {
        for (const TCheckCase& c : CheckCases())
            cases.push_back(RunCase(c, species, options.Seed, work.Path, options.Sandbox));
    }
    bool passed = true;
    for (const auto& c : cases)
        passed = passed && c["passed"].get<bool>();
    report["passed"] = passed;

    if (options.Json)
        std::cout << report.dump(2, ' ', false, json::error_handler_t::replace) << "\n";
    else
        WriteReportText(std::cout, report);
    return passed ? 0 : 1;
}
