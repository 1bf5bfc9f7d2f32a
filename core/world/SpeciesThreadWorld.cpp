/*
 * Runs the making of a world, its steps and its species changes through TSpeciesThread::Call.
 * Ownership goes to the species thread before a step or a job and comes back on both the normal
 * and the throwing path.
 */
#include "core/world/SpeciesThreadWorld.h"

#include <thread>

std::unique_ptr<TEnv> MakeWorldOn(TSpeciesThread& species, int32_t width, int32_t height,
                                  const std::vector<std::string>& orgDirs) {
    std::unique_ptr<TEnv> env;
    const std::thread::id caller = std::this_thread::get_id();
    species.Call([&] {
        env = std::make_unique<TEnv>(width, height, TLoadSpeciesEvent{}, orgDirs);
        // The constructor ran here, so this thread is the owner and the handover has to be made
        // from it.
        env->HandTo(caller);
    });
    return env;
}

void ChangeSpeciesOn(TSpeciesThread& species, TEnv& env, const std::function<void()>& job) {
    const std::thread::id caller = std::this_thread::get_id();
    env.HandTo(species.Id());
    species.Call([&] {
        try {
            job();
        } catch (...) {
            // Handed back before the rethrow, or the caller would receive the error together with
            // a world it does not own.
            env.HandTo(caller);
            throw;
        }
        env.HandTo(caller);
    });
}

void StepOn(TSpeciesThread& species, TEnv& env) {
    const std::thread::id caller = std::this_thread::get_id();
    env.HandTo(species.Id());
    species.Call([&] {
        try {
            env.Step();
        } catch (...) {
            env.HandTo(caller);
            throw;
        }
        env.HandTo(caller);
    });
}
