/*
 * Builds the document in one job on a temporary species thread and relays loading progress to the
 * caller. The load callback only leaves a name under a mutex; `show` picks it up and calls
 * `progress`. The job's last act gives the world to the caller.
 */
#include "ui/run/DocumentLoading.h"

#include "core/plugin/LibraryCopy.h"
#include "core/plugin/SpeciesFolders.h"
#include "core/plugin/SpeciesThread.h"
#include "core/world/Env.h"

#include <mutex>
#include <optional>
#include <thread>
#include <vector>

std::unique_ptr<TAppDocument>
MakeDocumentOnSpeciesThread(bool sandboxed, const std::string& orgDir,
                            const std::function<void(const std::string&)>& progress,
                            const std::string& copyFolder) {
    const std::vector<std::string> folders =
        orgDir.empty() ? DefaultSpeciesFolders() : std::vector<std::string>{orgDir};
    std::optional<TLibraryCopies> copies;
    if (!copyFolder.empty()) copies = CopyLibrariesPrivately(folders, copyFolder);
    TSpeciesThread species(sandboxed, folders, copyFolder);
    // The name being loaded, handed from the species thread to this one.
    std::mutex lock;
    std::string loading, shown;
    bool fresh = false;
    TLoadSpeciesEvent onLoad;
    if (progress)
        onLoad = [&](TEnv*, const std::string& name) {
            std::lock_guard<std::mutex> guard(lock);
            loading = name;
            fresh = true;
        };
    auto show = [&] {
        std::string name;
        {
            std::lock_guard<std::mutex> guard(lock);
            // Also covers a null `progress`: `onLoad` is then empty, `fresh` stays false and the
            // call below is not reached. If two names arrive between calls, only the later is
            // shown.
            if (!fresh) return;
            fresh = false;
            name = loading;
        }
        // Called after the lock is released, so slow drawing does not hold up the loading thread.
        progress(name);
    };
    std::unique_ptr<TAppDocument> document;
    // Taken here because inside the job this_thread is the species thread.
    const std::thread::id caller = std::this_thread::get_id();
    species.Call(
        [&] {
            document = std::make_unique<TAppDocument>(onLoad, orgDir, 256, 256,
                                                      copies ? &*copies : nullptr);
            document->Env->HandTo(caller);
        },
        show, 20);
    // The callback refers to this function's locals.
    document->Env->OnLoadSpecies = {};
    // Shows a name that came after the last `show`; otherwise does nothing.
    if (progress) show();
    return document;
}
