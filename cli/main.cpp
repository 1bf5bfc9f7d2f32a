// zymora-cli: the headless runner. Links the simulation core only.
#include "cli/CallTraceFile.h"
#include "cli/ProgressBar.h"
#include "cli/RunOptions.h"
#include "cli/RunPictures.h"
#include "cli/SpeciesCheck.h"
#include "cli/SpeciesListing.h"
#include "cli/StatsCsv.h"
#include "cli/StopSignals.h"
#include "cli/Summary.h"
#include "cli/TerminalText.h"
#include "cli/sweep/SweepCommand.h"
#include "core/file/HistoryCsv.h"

#include "core/file/EnvFile.h"
#include "core/plugin/CallWatchdog.h"
#include "core/plugin/PluginFault.h"
#include "core/plugin/SpeciesSandbox.h"
#include "core/plugin/SpeciesThread.h"
#include "core/world/SpeciesThreadWorld.h"
#include "core/world/ZymObjects.h"

#include <clocale>
#include <cstdio>
#include <ext/stdio_filebuf.h>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

const char Usage[] =
    "Použití:\n"
    "  zymora-cli species [--org-dir DIR]... [--json] [--call-timeout SEKUNDY]\n"
    "                     [--sandbox on|off]\n"
    "  zymora-cli run [--org-dir DIR]... [--size WxH] [--seed N] [--set VOLBA=HODNOTA]...\n"
    "                 [--add DRUH:X,Y[:POČET]]... [--steps N] [--history SOUBOR.csv]\n"
    "                 [--call-timeout SEKUNDY] [--sandbox on|off]\n"
    "                 [--open SOUBOR.env] [--save SOUBOR.env] [--json [--orgs]]\n"
    "                 [--stats SOUBOR.csv] [--trace X,Y[:N] SOUBOR.jsonl]\n"
    "                 [--png SOUBOR.png [--png-scale N]]\n"
    "                 [--movie SOUBOR.mp4|SOUBOR.webm [--every N] [--movie-scale N]]\n"
    "  zymora-cli info SOUBOR.env [--org-dir DIR]... [--json]\n"
    "  zymora-cli check DRUH.so [--json] [--seed N] [--sandbox on|off]\n"
    "\n"
    "Druhy se načítají ze složky org vedle programu, potom ze složky\n"
    "$XDG_DATA_HOME/Harvelo/Zymora/org (~/.local/share/...); stejnojmenný druh\n"
    "ze složky uživatele má přednost. Každé --org-dir obě nahradí (lze opakovat).\n"
    "Knihovny, které se nenačetly, se vypíší s důvodem na standardní chybový výstup.\n"
    "Skončí-li běh chybou modulu druhu, --save uloží svět ve stavu chyby:\n"
    "run --open SOUBOR.env ji s týmž modulem zopakuje.\n"
    "--png zapíše svět po posledním kroku jako obrázek PNG, --movie natočí video\n"
    "(AV1 v MP4 nebo WebM, 25 snímků/s, kódované na velikost, ne na rychlost) ze\n"
    "světa na začátku a po každém N-tém kroku (--every, výchozí 1). Obojí ukazuje\n"
    "vrstvy jako výchozí okno: potravu a organismy; zvětšení (--png-scale,\n"
    "--movie-scale) je počet bodů na stranu buňky, 1..64, výchozí 4.\n"
    "\n"
    "Zabezpečení druhů (--sandbox, výchozí on) chrání před neopatrnými a\n"
    "zlomyslnými druhy: kód druhů běží ve vlákně, kde nesmí spouštět procesy ani\n"
    "programy, ukončit program, posílat signály jiným vláknům a procesům,\n"
    "nastavovat obsluhu signálů a časovače, měnit pracovní složku, otevírat\n"
    "síťová spojení, sledovat procesy ani měnit velikost, práva, vlastníka, časy\n"
    "a rozšířené atributy souborů; každé takové volání ukončí volání druhu chybou\n"
    "modulu. Číst smí svou složku, /usr/lib, /lib, lokalizační data, /dev/null a\n"
    "/dev/urandom, číst i psát jen svou složku dat\n"
    "$XDG_DATA_HOME/Harvelo/Zymora/data/DRUH (vytvoří se sama). Druh je ale\n"
    "nativní kód v témže procesu: odhodlaný útočník se ven dostane. off znamená\n"
    "běh bez zabezpečení. Standardní výstup druhů jde na standardní chybový výstup.\n";

// Each library of the species folders that was not loaded, with its reason.
void ReportRejectedLibraries(const TEnv& env) {
    for (const TRejectedLibrary& r : env.RejectedLibraries)
        std::cerr << "Knihovna \"" << r.Path << "\" nebyla načtena: " << r.Reason << "\n";
}

// The warning the window shows after reading a file with unknown species.
void ReportUnknownSpecies(const std::string& file, const TEnvFileFacts& facts) {
    if (facts.UnknownSpecies.empty()) return;
    std::vector<std::string> names;
    for (const auto& name : facts.UnknownSpecies)
        names.push_back(TerminalText(name));
    std::cerr << UnknownSpeciesTitle << "\n"
              << UnknownSpeciesText(TerminalText(file), names) << "\n";
}

int ListSpecies(const TRunOptions& o) {
    SetPluginCallTimeout(o.CallTimeout * 1000);
    TSpeciesThread species(o.Sandbox, o.OrgDirs);
    std::unique_ptr<TEnv> world = MakeWorldOn(species, 1, 1, o.OrgDirs);
    const TEnv& env = *world;
    ReportRejectedLibraries(env);
    if (o.Json) {
        std::cout << SpeciesListJson(env).dump(2, ' ', false,
                                               nlohmann::ordered_json::error_handler_t::replace)
                  << "\n";
        return 0;
    }
    for (const auto& s : env.SpeciesList) {
        char colour[16];
        std::snprintf(colour, sizeof colour, "0x%06X", s->Color);
        std::cout << s->Index << "\t" << TerminalText(s->Name) << "\t" << colour << "\t"
                  << TerminalText(s->FileName) << "\n";
    }
    // On standard error, so the list on standard output stays one line per
    // species for scripts.
    if (!env.SpeciesList.empty())
        std::cerr << "Barva je ve tvaru 0xBBGGRR: bajty modrá, zelená, červená "
                     "(0x0000FF je červená).\n";
    return 0;
}

int Run(TRunOptions o) {
    ResolveRunPaths(o);
    CatchStopSignals();
    TSimOptions options;
    ApplyOptionSettings(o.Settings, options);
    SetPluginCallTimeout(o.CallTimeout * 1000);
    TSpeciesThread species(o.Sandbox, o.OrgDirs);
    std::unique_ptr<TEnv> world = MakeWorldOn(species, o.Width, o.Height, o.OrgDirs);
    TEnv& env = *world;
    env.ApplyOptions(options);
    ReportRejectedLibraries(env);
    if (!o.OpenFile.empty()) {
        ReportUnknownSpecies(o.OpenFile, LoadEnvFile(env, o.OpenFile));
        CheckAddsInside(o.Adds, env.Width, env.Height);
    }
    if (o.Seed) env.Generator().Seed(*o.Seed);
    for (const auto& add : o.Adds)
        for (int32_t i = 0; i < add.Count; ++i)
            env.AddUserOrg(add.Species.c_str(), add.X, add.Y);
    std::optional<TCallTraceFile> trace;
    if (o.Trace) trace.emplace(env, *o.Trace);

    // Opened before the run, so a path that cannot be written costs no steps.
    std::optional<TStatsCsv> stats;
    if (!o.StatsFile.empty()) stats.emplace(o.StatsFile);
    TRunPictures pictures(o, env);

    int status = 0;
    {
        TProgressBar bar(o.Steps);
        try {
            for (int64_t step = 0; step < o.Steps && !StopSignal(); ++step) {
                StepOn(species, env);
                if (stats) stats->WriteStep(env, env.Cycle);
                pictures.AfterStep(env, step + 1);
                bar.Update(step + 1);
            }
        } catch (const EZymError& e) {
            // The failed step's rows too: what its organisms did up to the error.
            if (stats) stats->WriteStep(env, env.Cycle + 1);
            std::cerr << "\n" << TerminalText(e.what()) << "\n";
            status = 1;
        }
    }

    if (trace) {
        try {
            trace->Finish();
        } catch (const EZymError& e) {
            std::cerr << e.what() << "\n";
            status = 1;
        }
    }
    // The world is consistent also after a failed step, so it is saved then too.
    if (!o.SaveFile.empty()) SaveEnvFile(env, o.SaveFile);
    pictures.Finish(env);
    if (!o.HistoryFile.empty()) {
        std::ofstream csv(o.HistoryFile);
        if (csv) WriteHistoryCsv(csv, env);
        if (!csv || !csv.flush()) throw EZymError("Soubor \"" + o.HistoryFile + "\" nelze zapsat.");
    }
    if (stats) stats->Close();
    // Species names come from file names, which need not be UTF-8: such bytes
    // are written as U+FFFD rather than aborting the output.
    if (o.Json)
        std::cout << SummaryJson(env, o.Orgs)
                         .dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
                  << "\n";
    else
        WriteSummaryText(std::cout, env);
    return StopSignal() ? 128 + StopSignal() : status;
}

int Info(const TInfoOptions& o) {
    TSpeciesThread species(SpeciesSandboxByDefault(), o.OrgDirs);
    std::unique_ptr<TEnv> world = MakeWorldOn(species, 1, 1, o.OrgDirs);
    TEnv& env = *world;
    ReportRejectedLibraries(env);
    TEnvFileFacts facts = LoadEnvFile(env, o.File);
    ReportUnknownSpecies(o.File, facts);
    if (o.Json) {
        nlohmann::ordered_json j = FileFactsJson(o.File, facts);
        j["world"] = SummaryJson(env, false);
        std::cout << j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
                  << "\n";
    } else {
        WriteFileFactsText(std::cout, o.File, facts);
        WriteSummaryText(std::cout, env);
    }
    return 0;
}

// The runner's own output (summary, --json, the species list, the sweep's
// lines) goes to a copy
// of standard output that species cannot write to, close or replace
// (GuardDescriptorFromSpecies); standard output itself then leads to
// standard error, where whatever species print ends up. Standard error is
// guarded from being closed or replaced too, so the runner's messages stay.
void TakeStandardOutput() {
    const int out = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (out < 0) return; // no standard output: the writes below fail and say so
    dup2(STDERR_FILENO, STDOUT_FILENO);
    GuardDescriptorFromSpecies(out, false);
    GuardDescriptorFromSpecies(STDERR_FILENO, true);
    // Never destroyed: a species' exit() runs the exit handlers, and closing
    // the descriptor there is refused.
    std::cout.rdbuf(new __gnu_cxx::stdio_filebuf<char>(out, std::ios::out));
}

int Dispatch(const std::vector<std::string>& args) {
    const std::string command = args[0];
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    TRunOptions options;
    TInfoOptions info;
    TCheckOptions check;
    try {
        if (command == "check")
            check = ParseCheckOptions(rest);
        else if (command == "info")
            info = ParseInfoOptions(rest);
        else
            options = ParseRunOptions(rest, command == "species");
    } catch (const EZymError& e) {
        std::cerr << TerminalText(e.what()) << "\n" << Usage;
        return 2;
    }
    try {
        if (command == "check") return RunSpeciesCheck(check);
        if (command == "info") return Info(info);
        return command == "species" ? ListSpecies(options) : Run(options);
    } catch (const EZymError& e) {
        std::cerr << TerminalText(e.what()) << "\n";
        return 1;
    } catch (const std::bad_alloc&) {
        std::cerr << "Nedostatek paměti.\n";
        return 1;
    }
}

} // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    // Every command that loads species in this process calls them on a
    // species thread (SpeciesThread.h); this one is for the sweep's.
    const TThreadFaultStack pluginThread;
    std::vector<std::string> args(argv + 1, argv + argc);
    int status = 0;
    if (!args.empty() && args[0] == "sweep") {
        TakeStandardOutput();
        status = SweepMain(std::vector<std::string>(args.begin() + 1, args.end()));
    } else {
        if (args.empty() ||
            (args[0] != "species" && args[0] != "run" && args[0] != "info" && args[0] != "check")) {
            std::cerr << Usage << SweepUsage;
            return 2;
        }
        TakeStandardOutput();
        status = Dispatch(args);
    }
    if (!std::cout.flush()) {
        std::cerr << "Standardní výstup nelze zapsat.\n";
        if (status == 0) status = 1;
    }
    std::cerr.flush();
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
    // Species libraries stay loaded: their destructors and exit handlers
    // must not run outside the species thread, so nothing runs after this.
    _exit(status);
}
