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
#include "core/world/ZymObjects.h"

#include <clocale>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>

namespace {

const char Usage[] =
    "Použití:\n"
    "  zymora-cli species [--org-dir DIR]... [--json] [--call-timeout SEKUNDY]\n"
    "  zymora-cli run [--org-dir DIR]... [--size WxH] [--seed N] [--set VOLBA=HODNOTA]...\n"
    "                 [--add DRUH:X,Y[:POČET]]... [--steps N] [--history SOUBOR.csv]\n"
    "                 [--call-timeout SEKUNDY]\n"
    "                 [--open SOUBOR.env] [--save SOUBOR.env] [--json [--orgs]]\n"
    "                 [--stats SOUBOR.csv] [--trace X,Y[:N] SOUBOR.jsonl]\n"
    "                 [--png SOUBOR.png [--png-scale N]]\n"
    "                 [--movie SOUBOR.mp4|SOUBOR.webm [--every N] [--movie-scale N]]\n"
    "  zymora-cli info SOUBOR.env [--org-dir DIR]... [--json]\n"
    "  zymora-cli check DRUH.so [--json] [--seed N]\n"
    "\n"
    "Druhy se načítají ze složky org vedle programu, potom ze složky\n"
    "$XDG_DATA_HOME/Harvelo/Zymora/org (~/.local/share/...); stejnojmenný druh\n"
    "ze složky uživatele má přednost. Každé --org-dir obě nahradí (lze opakovat).\n"
    "Knihovny, které se nenačetly, se vypíší s důvodem na standardní chybový výstup.\n"
    "Skončí-li běh chybou modulu druhu, --save uloží svět ve stavu chyby:\n"
    "run --open SOUBOR.env ji s týmž modulem zopakuje.\n"
    "--png zapíše svět po posledním kroku jako obrázek PNG, --movie natočí video\n"
    "(H.264 v MP4 nebo VP9 ve WebM, 25 snímků/s) ze světa na začátku a po každém\n"
    "N-tém kroku (--every, výchozí 1). Obojí ukazuje vrstvy jako výchozí okno:\n"
    "potravu a organismy; zvětšení (--png-scale, --movie-scale) je počet bodů na\n"
    "stranu buňky, 1..64, výchozí 4.\n";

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
    TEnv env(1, 1, {}, o.OrgDirs);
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
    return 0;
}

int Run(const TRunOptions& o) {
    CatchStopSignals();
    TSimOptions options;
    ApplyOptionSettings(o.Settings, options);
    SetPluginCallTimeout(o.CallTimeout * 1000);
    TEnv env(o.Width, o.Height, {}, o.OrgDirs);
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
                env.Step();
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
    TEnv env(1, 1, {}, o.OrgDirs);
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

} // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    // Every command calls plug-ins on this thread.
    const TThreadFaultStack pluginThread;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "sweep") return SweepMain({args.begin() + 1, args.end()});
    if (args.empty() ||
        (args[0] != "species" && args[0] != "run" && args[0] != "info" && args[0] != "check")) {
        std::cerr << Usage << SweepUsage;
        return 2;
    }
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
