// zymora-cli: the headless runner. Links the simulation core only.
#include "ProgressBar.h"
#include "RunOptions.h"
#include "Summary.h"
#include "sweep/SweepCommand.h"

#include <EnvFile.h>
#include <ZymObjects.h>

#include <clocale>
#include <cstdio>
#include <fstream>
#include <iostream>

namespace {

const char Usage[] =
    "Použití:\n"
    "  zymora-cli species [--org-dir DIR]\n"
    "  zymora-cli run [--org-dir DIR] [--size WxH] [--seed N] [--set VOLBA=HODNOTA]...\n"
    "                 [--add DRUH:X,Y[:POČET]]... [--steps N] [--history SOUBOR.csv]\n"
    "                 [--open SOUBOR.env] [--save SOUBOR.env] [--json] [--orgs]\n"
    "  zymora-cli info SOUBOR.env [--org-dir DIR] [--json]\n";

// The warning the window shows after reading a file with unknown species.
void ReportUnknownSpecies(const std::string& file, const TEnvFileFacts& facts) {
    if (facts.UnknownSpecies.empty()) return;
    std::cerr << UnknownSpeciesTitle << "\n"
              << UnknownSpeciesText(file, facts.UnknownSpecies) << "\n";
}

int ListSpecies(const TRunOptions& o) {
    TEnv env(1, 1, {}, o.OrgDir);
    for (const auto& s : env.SpeciesList) {
        char colour[16];
        std::snprintf(colour, sizeof colour, "0x%06X", s->Color);
        std::cout << s->Index << "\t" << s->Name << "\t" << colour << "\t" << s->FileName << "\n";
    }
    return 0;
}

int Run(const TRunOptions& o) {
    ApplyOptionSettings(o.Settings);
    TEnv env(o.Width, o.Height, {}, o.OrgDir);
    if (!o.OpenFile.empty()) {
        ReportUnknownSpecies(o.OpenFile, LoadEnvFile(env, o.OpenFile));
        CheckAddsInside(o.Adds, env.Width, env.Height);
    }
    if (o.Seed) ZymRandom.Seed(*o.Seed);
    for (const auto& add : o.Adds)
        for (int32_t i = 0; i < add.Count; ++i)
            env.AddUserOrg(add.Species.c_str(), add.X, add.Y);

    int status = 0;
    {
        TProgressBar bar(o.Steps);
        try {
            for (int64_t step = 0; step < o.Steps; ++step) {
                env.Step();
                bar.Update(step + 1);
            }
        } catch (const EZymError& e) {
            std::cerr << "\n" << e.what() << "\n";
            status = 1;
        }
    }

    // The world is consistent also after a failed step, so it is saved then too.
    if (!o.SaveFile.empty()) SaveEnvFile(env, o.SaveFile);
    if (!o.HistoryFile.empty()) {
        std::ofstream csv(o.HistoryFile);
        if (csv) WriteHistoryCsv(csv, env);
        if (!csv || !csv.flush()) throw EZymError("Soubor \"" + o.HistoryFile + "\" nelze zapsat.");
    }
    // Species names come from file names, which need not be UTF-8: such bytes
    // are written as U+FFFD rather than aborting the output.
    if (o.Json)
        std::cout << SummaryJson(env, o.Orgs)
                         .dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
                  << "\n";
    else
        WriteSummaryText(std::cout, env);
    return status;
}

int Info(const TInfoOptions& o) {
    TEnv env(1, 1, {}, o.OrgDir);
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
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "sweep") return SweepMain({args.begin() + 1, args.end()});
    if (args.empty() || (args[0] != "species" && args[0] != "run" && args[0] != "info")) {
        std::cerr << Usage << SweepUsage;
        return 2;
    }
    const std::string command = args[0];
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    TRunOptions options;
    TInfoOptions info;
    try {
        if (command == "info")
            info = ParseInfoOptions(rest);
        else
            options = ParseRunOptions(rest, command == "species");
    } catch (const EZymError& e) {
        std::cerr << e.what() << "\n" << Usage;
        return 2;
    }
    try {
        if (command == "info") return Info(info);
        return command == "species" ? ListSpecies(options) : Run(options);
    } catch (const EZymError& e) {
        std::cerr << e.what() << "\n";
        return 1;
    } catch (const std::bad_alloc&) {
        std::cerr << "Nedostatek paměti.\n";
        return 1;
    }
}
