#include "SweepRun.h"

#include "SweepResult.h"

#include <CallWatchdog.h>
#include <Env.h>
#include <EnvFile.h>
#include <Random.h>
#include <ZymError.h>

#include <memory>

namespace {

void RecordCounts(nlohmann::ordered_json& history, const TEnv& env, int64_t step) {
    nlohmann::ordered_json row = nlohmann::ordered_json::array({step});
    for (int32_t s = 0; s < env.SpeciesCount; ++s)
        row.push_back(env.GetHistory(0, s));
    history.push_back(std::move(row));
}

} // namespace

bool ExecuteRun(const TSweepRun& run, const std::string& outDir) {
    nlohmann::ordered_json result;
    result["id"] = run.Id;
    nlohmann::ordered_json history = nlohmann::ordered_json::array();
    nlohmann::ordered_json species = nlohmann::ordered_json::array();
    std::string message;
    int64_t step = 0;
    std::unique_ptr<TEnv> env;
    try {
        ApplyOptionSettings(run.Options);
        SetPluginCallTimeout(run.CallTimeoutSeconds * 1000);
        env = std::make_unique<TEnv>(run.StartFile.empty() ? run.Width : 1,
                                     run.StartFile.empty() ? run.Height : 1, TLoadSpeciesEvent{},
                                     run.SpeciesDir);
        if (env->SpeciesCount == 0)
            throw EZymError("Ve složce druhů \"" + run.SpeciesDir + "\" není žádný druh.");
        if (!run.StartFile.empty()) LoadEnvFile(*env, run.StartFile);
        for (int32_t s = 0; s < env->SpeciesCount; ++s)
            species.push_back(env->GetSpeciesName(s));
        ZymRandom.Seed(run.Seed);
        for (const auto& [name, count] : run.Start)
            for (int32_t i = 0; i < count; ++i) {
                int32_t x = Random(env->Width);
                env->AddUserOrg(name.c_str(), x, Random(env->Height));
            }
        RecordCounts(history, *env, 0);
        while (step < run.Steps) {
            env->Step();
            ++step;
            if (step == run.Steps || (run.HistoryEvery > 0 && step % run.HistoryEvery == 0))
                RecordCounts(history, *env, step);
        }
    } catch (const EZymError& e) {
        message = e.what();
        // The world is consistent after a failed step: its counts then close the history.
        if (env && !history.empty() && history.back()[0] != step) RecordCounts(history, *env, step);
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
    WriteFileAtomically(
        RunResultPath(outDir, run.Id),
        result.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n");
    return message.empty();
}
