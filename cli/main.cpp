// zymora-cli: the headless runner. Links the simulation core only.
#include "ProgressBar.h"
#include "RunOptions.h"
#include "Summary.h"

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
    "                 [--json] [--orgs]\n";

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

} // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || (args[0] != "species" && args[0] != "run")) {
        std::cerr << Usage;
        return 2;
    }
    bool species = args[0] == "species";
    TRunOptions options;
    try {
        options = ParseRunOptions({args.begin() + 1, args.end()}, species);
    } catch (const EZymError& e) {
        std::cerr << e.what() << "\n" << Usage;
        return 2;
    }
    try {
        return species ? ListSpecies(options) : Run(options);
    } catch (const EZymError& e) {
        std::cerr << e.what() << "\n";
        return 1;
    } catch (const std::bad_alloc&) {
        std::cerr << "Nedostatek paměti.\n";
        return 1;
    }
}
