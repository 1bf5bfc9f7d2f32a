/*
 * Carries one sweep run from its settings to its JSON result. ExecuteRun builds the world, steps
 * it and lets RecordCounts append rows to a shared TRecorded; ResultOf then turns those rows into
 * the document that WriteResult stores. With a deadline, a second thread waits beside the run and
 * writes the result itself if the run does not finish in time. The lock and the Done flag in
 * TRecorded decide which of the two threads writes, so Done has to be set before the guard is
 * joined and the normal result written.
 */
#include "cli/sweep/SweepRun.h"

#include "cli/sweep/SweepResult.h"

#include "core/base/ZymError.h"
#include "core/file/EnvFile.h"
#include "core/plugin/CallWatchdog.h"
#include "core/world/Env.h"
#include "core/world/Measure.h"
#include "core/world/SpeciesStats.h"
#include "core/world/SpeciesThreadWorld.h"
#include "core/world/StopCondition.h"

#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using json = nlohmann::ordered_json;

// %g drops trailing zeros, so 90 reads "90" and 1.5 reads "1.5" in the messages, where
// std::to_string would give six decimals.
std::string SecondsText(double seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", seconds);
    return buf;
}

// What a run has recorded so far. The run's thread appends to it at recorded
// steps; the deadline's thread may write it out while the run's thread is
// stuck in a step, so both go through the lock.
struct TRecorded {
    std::mutex Lock;
    std::condition_variable Finished;
    bool Done = false; // the run's thread writes the result itself
    // Names in species index order: species s here is column s + 1 of a history row, after the
    // step number.
    json Species = json::array();
    json History = json::array();
    json Statistics = json::array();
    json Measured = json::array();
    int64_t WholeSteps = 0; // steps completed
};

// One history row: the step, then each species' count. With `stats`, a row
// of the same step in `statistics`: per species its totals from the start
// (births, the deaths by cause, moves, emissions) and its body means. With
// measures, a row of their values as text.
void RecordCounts(TRecorded& out, bool stats, const std::vector<TMeasure>& measures,
                  const TEnv& env, int64_t step) {
    // Everything is computed into local rows before the lock is taken. A measure that raises
    // therefore leaves no array longer than the others, and the deadline's thread is not kept
    // waiting by the counting. For two species a row looks like [200, 31, 7]: step 200, then 31
    // and 7 organisms.
    json row = json::array({step});
    for (int32_t s = 0; s < env.SpeciesCount(); ++s)
        row.push_back(env.GetHistory(0, s));
    json statsRow, measuredRow;
    if (stats) {
        statsRow = json::array({step});
        const std::vector<TSpeciesPopulation> population = SpeciesPopulation(env);
        for (int32_t s = 0; s < env.SpeciesCount(); ++s) {
            const TSpeciesCounters& t = env.SpeciesList[size_t(s)]->Stats.Total;
            json more = json::array({t.Births});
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
    }
    if (!measures.empty()) {
        measuredRow = json::array({step});
        for (const TMeasure& m : measures)
            measuredRow.push_back(m.Text(env));
    }
    std::lock_guard hold(out.Lock);
    out.History.push_back(std::move(row));
    if (stats) out.Statistics.push_back(std::move(statsRow));
    if (!measures.empty()) out.Measured.push_back(std::move(measuredRow));
}

// Reads `r` without locking: the caller either holds the lock, as the deadline's thread does, or
// has already joined that thread. An empty `message` is what makes the status "ok", so every
// failure needs a text.
json ResultOf(const TSweepRun& run, TRecorded& r, const std::string& message, int64_t steps,
              bool stats, bool measures, const json& stopped) {
    json result;
    result["id"] = run.Id;
    result["status"] = message.empty() ? "ok" : "failed";
    result["message"] = message;
    result["steps"] = steps;
    result["species"] = r.Species;
    result["history"] = r.History;
    if (stats) result["statistics"] = r.Statistics;
    if (measures) result["measures"] = r.Measured;
    if (!stopped.is_null()) result["stopped"] = stopped;
    return result;
}

void WriteResult(const std::string& outDir, const TSweepRun& run, const json& result) {
    // The replace handler turns bytes that are not UTF-8 into U+FFFD. The default would throw the
    // JSON library's own exception, which the handlers for EZymError here do not catch.
    WriteFileAtomically(RunResultPath(outDir, run.Id),
                        result.dump(-1, ' ', false, json::error_handler_t::replace) + "\n");
}

} // namespace

std::string RelativeToPlan(std::string message, const std::string& folder) {
    // An empty folder would make the prefix "/" and strip every slash from the message. With
    // folder "/a/plan", the text "/a/plan/org/x" becomes "org/x".
    if (folder.empty() || folder == "/") return message;
    const std::string prefix = folder + "/";
    for (size_t at = message.find(prefix); at != std::string::npos; at = message.find(prefix, at))
        message.erase(at, prefix.size());
    return message;
}

// Failures inside the try block end up in `message`, and the code after it runs for good and
// failed runs alike: save the world, settle with the guard, write the result.
bool ExecuteRun(const TSweepPlan& plan, const TSweepRun& run, const std::string& outDir,
                std::optional<std::chrono::steady_clock::time_point> deadline) {
    TRecorded recorded;
    const bool stats = run.RecordStats, measuring = !plan.Measures.empty();
    std::string message;
    json stopped;
    // Steps completed, for the run's own thread. It is raised only after StepOn returns, so after
    // a step that raised it still names the last whole one. WholeSteps is the copy the guard reads
    // under the lock.
    int64_t step = 0;
    // Declared before `env`, so that `env` is destroyed first, while the species thread it was
    // made on still exists.
    std::optional<TSpeciesThread> speciesThread;
    std::unique_ptr<TEnv> env;
    std::vector<TMeasure> measures;
    std::vector<TStopCondition> stops;

    // A step stuck past the deadline: the rows up to the last whole step are written from here.
    std::thread guard;
    if (deadline)
        guard = std::thread([&] {
            std::unique_lock hold(recorded.Lock);
            // The predicate covers both a spurious wake-up and a run that finished before this
            // thread began to wait. On a timeout the lock stays held to the end, so the run's
            // thread can neither add rows nor set Done while the result is being written.
            if (recorded.Finished.wait_until(hold, *deadline + StuckStepGrace,
                                             [&] { return recorded.Done; }))
                return;
            const std::string stuck =
                "Běh překročil časový limit " + SecondsText(plan.TimeoutSeconds) +
                " s uprostřed kroku " + std::to_string(recorded.WholeSteps + 1) +
                " a byl ukončen; výsledek drží kroky do " + std::to_string(recorded.WholeSteps) +
                (run.SaveWorld ? ", svět nebyl uložen." : ".");
            try {
                WriteResult(
                    outDir, run,
                    ResultOf(run, recorded, stuck, recorded.WholeSteps, stats, measuring, nullptr));
            } catch (const EZymError& e) {
                std::fprintf(stderr, "%s\n", e.what());
            }
            // _exit runs no destructors or exit handlers, which could wait for or disturb the
            // stuck thread. It does not flush stdio either, hence the explicit flush.
            std::fflush(nullptr);
            _exit(1);
        });

    try {
        TSimOptions options;
        ApplyOptionSettings(run.Options, options);
        SetPluginCallTimeout(run.CallTimeoutSeconds * 1000);
        // Measures and stop conditions are parsed before the world is made, so one that raises
        // EZymError gives a failed result with no world to save.
        for (const auto& m : plan.Measures)
            measures.push_back(TMeasure::Parse(m));
        for (const auto& c : plan.Stop)
            stops.push_back(TStopCondition::Parse(c));
        // Species run on a thread of their own in the sandbox when the run has
        // it, or else on the run's own thread (SpeciesSandbox.h,
        // SpeciesThread.h).
        const std::vector<std::string> folders = run.SpeciesDir.empty()
                                                     ? std::vector<std::string>{}
                                                     : std::vector<std::string>{run.SpeciesDir};
        if (run.Sandbox)
            speciesThread.emplace(true, folders);
        else
            speciesThread.emplace(TSpeciesThread::TOnCaller{});
        // Width and Height of the run count only without a start file; with one, a 1 by 1 world is
        // made and the file is loaded into it below.
        env = MakeWorldOn(*speciesThread, run.StartFile.empty() ? run.Width : 1,
                          run.StartFile.empty() ? run.Height : 1, folders);
        env->ApplyOptions(options);
        if (env->SpeciesCount() == 0)
            throw EZymError("Ve složce druhů \"" + run.SpeciesDir + "\" není žádný druh.");
        if (!run.StartFile.empty()) LoadEnvFile(*env, run.StartFile);
        {
            json species = json::array();
            for (int32_t s = 0; s < env->SpeciesCount(); ++s)
                species.push_back(env->GetSpeciesName(s));
            // The guard is already running and may copy the names at any time, so the finished
            // list is moved in under the lock.
            std::lock_guard hold(recorded.Lock);
            recorded.Species = std::move(species);
        }
        // Seeding comes before the first Random call below, so the starting positions follow from
        // the run's seed.
        env->Generator().Seed(run.Seed);
        for (const auto& [name, count] : run.Start)
            for (int32_t i = 0; i < count; ++i) {
                // x is drawn in a statement of its own because C++ leaves the evaluation order of
                // arguments open; two draws inside the call could swap x and y between compilers.
                int32_t x = env->Random(env->Width);
                env->AddUserOrg(name.c_str(), x, env->Random(env->Height));
            }
        for (TStopCondition& c : stops)
            c.Arm(*env);
        // Row 0 shows the world before any step. It is also the first time the measures are read,
        // so an unreadable one fails the run here.
        RecordCounts(recorded, stats, measures, *env, 0);
        while (step < run.Steps) {
            StepOn(*speciesThread, *env);
            ++step;
            {
                std::lock_guard hold(recorded.Lock);
                recorded.WholeSteps = step;
            }
            // Conditions are tested after each step, not on the starting world. One that holds
            // ends the run as a success, even if the deadline has passed as well.
            const int32_t held = FirstHolding(stops, *env);
            const bool late = deadline && std::chrono::steady_clock::now() >= *deadline;
            // With HistoryEvery 100 and 250 steps, rows are written for 0, 100, 200 and 250.
            // HistoryEvery 0 leaves only the first and the closing row, and testing it first
            // avoids a division by zero.
            if (step == run.Steps || held >= 0 || late ||
                (run.HistoryEvery > 0 && step % run.HistoryEvery == 0))
                RecordCounts(recorded, stats, measures, *env, step);
            if (held >= 0) {
                stopped = {{"condition", stops[size_t(held)].Text()}, {"step", step}};
                break;
            }
            // A deadline passed during the very last step is no failure, since nothing was left to
            // do.
            if (late && step < run.Steps) {
                message = "Běh překročil časový limit " + SecondsText(plan.TimeoutSeconds) +
                          " s a byl zastaven po kroku " + std::to_string(step) + ".";
                break;
            }
        }
    } catch (const EZymError& e) {
        message = e.what();
        // The world is consistent after a failed step: its counts then close the history.
        bool closed = true;
        {
            std::lock_guard hold(recorded.Lock);
            // Avoids a second row for the same step. If step 8 raises and the last row is for step
            // 5, `step` is 7 and row 7 is added; if row 7 exists, nothing is. An empty history
            // means the run failed before row 0, and it stays empty.
            closed = recorded.History.empty() || recorded.History.back()[0] == step;
        }
        if (env && !closed) try {
                RecordCounts(recorded, stats, measures, *env, step);
            } catch (const EZymError&) {
                // A measure that cannot be read was already said by the first row.
            }
    } catch (const std::bad_alloc&) {
        message = "Nedostatek paměti.";
    }
    // Failed runs save their world too, provided it was made. A save that fails turns a good run
    // into a failed one but does not replace an earlier message.
    if (env && run.SaveWorld) try {
            SaveEnvFile(*env, RunWorldPath(outDir, run.Id));
        } catch (const EZymError& e) {
            if (message.empty()) message = e.what();
        }
    message = RelativeToPlan(message, plan.Folder);
    {
        // If the guard has already timed out, this lock is not granted before the process ends, so
        // two results are never written.
        std::lock_guard hold(recorded.Lock);
        recorded.Done = true;
    }
    recorded.Finished.notify_all();
    if (guard.joinable()) guard.join();
    // Outside the try blocks, so an EZymError from writing reaches the caller.
    WriteResult(outDir, run, ResultOf(run, recorded, message, step, stats, measuring, stopped));
    return message.empty();
}
