#include "cli/sweep/SweepRun.h"

#include "cli/sweep/SweepResult.h"

#include "core/base/ZymError.h"
#include "core/file/EnvFile.h"
#include "core/plugin/CallWatchdog.h"
#include "core/plugin/SpeciesSandbox.h"
#include "core/world/Env.h"
#include "core/world/SpeciesThreadWorld.h"

#include "core/world/SpeciesStats.h"

#include <cstdio>
#include <memory>
#include <optional>

namespace {

// One history row: the step, then each species' count. With `stats`, a row
// of the same step in `statistics`: per species its totals from the start
// (births, the deaths by cause, moves, emissions) and its body means.
void RecordCounts(nlohmann::ordered_json& history, nlohmann::ordered_json* statistics,
                  const TEnv& env, int64_t step) {
    nlohmann::ordered_json row = nlohmann::ordered_json::array({step});
    for (int32_t s = 0; s < env.SpeciesCount(); ++s)
        row.push_back(env.GetHistory(0, s));
    history.push_back(std::move(row));
    if (!statistics) return;
    nlohmann::ordered_json statsRow = nlohmann::ordered_json::array({step});
    const std::vector<TSpeciesPopulation> population = SpeciesPopulation(env);
    for (int32_t s = 0; s < env.SpeciesCount(); ++s) {
        const TSpeciesCounters& t = env.SpeciesList[size_t(s)]->Stats.Total;
        nlohmann::ordered_json more = nlohmann::ordered_json::array({t.Births});
        for (int64_t d : t.Deaths)
            more.push_back(d);
        more.push_back(t.Moves);
        more.push_back(t.Emissions);
        for (double mean : {population[size_t(s)].MeanMass, population[size_t(s)].MeanEnergy,
                            population[size_t(s)].MeanVacuole}) {
            char text[32]; // fixed decimals: equal runs give equal bytes
            std::snprintf(text, sizeof text, "%.3f", mean);
            more.push_back(text);
        }
        statsRow.push_back(std::move(more));
    }
    statistics->push_back(std::move(statsRow));
}

} // namespace

bool ExecuteRun(const TSweepRun& run, const std::string& outDir) {
    nlohmann::ordered_json result;
    result["id"] = run.Id;
    nlohmann::ordered_json history = nlohmann::ordered_json::array();
    nlohmann::ordered_json species = nlohmann::ordered_json::array();
    nlohmann::ordered_json statistics = nlohmann::ordered_json::array();
    nlohmann::ordered_json* stats = run.RecordStats ? &statistics : nullptr;
    std::string message;
    int64_t step = 0;
    std::optional<TSpeciesThread> speciesThread;
    std::unique_ptr<TEnv> env;
    try {
        TSimOptions options;
        ApplyOptionSettings(run.Options, options);
        SetPluginCallTimeout(run.CallTimeoutSeconds * 1000);
        // Species run on a thread of their own, in the sandbox unless
        // ZYMORA_SANDBOX=off (SpeciesSandbox.h).
        const std::vector<std::string> folders = run.SpeciesDir.empty()
                                                     ? std::vector<std::string>{}
                                                     : std::vector<std::string>{run.SpeciesDir};
        speciesThread.emplace(SpeciesSandboxByDefault(), folders);
        env = MakeWorldOn(*speciesThread, run.StartFile.empty() ? run.Width : 1,
                          run.StartFile.empty() ? run.Height : 1, folders);
        env->ApplyOptions(options);
        if (env->SpeciesCount() == 0)
            throw EZymError("Ve složce druhů \"" + run.SpeciesDir + "\" není žádný druh.");
        if (!run.StartFile.empty()) LoadEnvFile(*env, run.StartFile);
        for (int32_t s = 0; s < env->SpeciesCount(); ++s)
            species.push_back(env->GetSpeciesName(s));
        env->Generator().Seed(run.Seed);
        for (const auto& [name, count] : run.Start)
            for (int32_t i = 0; i < count; ++i) {
                int32_t x = env->Random(env->Width);
                env->AddUserOrg(name.c_str(), x, env->Random(env->Height));
            }
        RecordCounts(history, stats, *env, 0);
        while (step < run.Steps) {
            StepOn(*speciesThread, *env);
            ++step;
            if (step == run.Steps || (run.HistoryEvery > 0 && step % run.HistoryEvery == 0))
                RecordCounts(history, stats, *env, step);
        }
    } catch (const EZymError& e) {
        message = e.what();
        // The world is consistent after a failed step: its counts then close the history.
        if (env && !history.empty() && history.back()[0] != step)
            RecordCounts(history, stats, *env, step);
    } catch (const std::bad_alloc&) {
        message = "Nedostatek paměti.";
    }
    if (env && run.SaveWorld) try {
            SaveEnvFile(*env, RunWorldPath(outDir, run.Id));
        } catch (const EZymError& e) {
            if (message.empty()) message = e.what();
        }
    result["status"] = message.empty() ? "ok" : "failed";
    result["message"] = message;
    result["steps"] = step;
    result["species"] = std::move(species);
    result["history"] = std::move(history);
    if (stats) result["statistics"] = std::move(statistics);
    WriteFileAtomically(
        RunResultPath(outDir, run.Id),
        result.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n");
    return message.empty();
}
