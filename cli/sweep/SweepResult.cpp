/*
 * Names, writes and checks the files a sweep keeps in its output folder: a JSON result and
 * possibly a world per run, and one index of the whole plan. The index goes through
 * WriteFileAtomically, so its final name never shows a half-written file. HasCompleteResult reads
 * a result back to tell whether a run already has one, and RemoveRunLeftovers clears the temporary
 * files of an interrupted run. MakeOutputFolders has to come before any writing, since the writer
 * doesn't create folders.
 */
#include "cli/sweep/SweepResult.h"

#include "core/base/ErrnoText.h"
#include "core/base/ZymError.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

std::string RunResultPath(const std::string& outDir, const std::string& id) {
    return (fs::path(outDir) / "runs" / (id + ".json")).string();
}

std::string RunWorldPath(const std::string& outDir, const std::string& id) {
    return (fs::path(outDir) / "worlds" / (id + ".env")).string();
}

// The part file lies beside its target, because a rename is atomic only within one file system.
// The process id keeps two processes from writing the same part file.
std::string PartPath(const std::string& path, long pid) {
    return path + ".part-" + std::to_string(pid);
}

// Writes a part file, flushes it and renames it over the target, so a reader finds the old content
// or the whole new one. On failure the part file is removed and the target left as it was.
void WriteFileAtomically(const std::string& path, const std::string& text) {
    const std::string part = PartPath(path, long(getpid()));
    int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw EZymError("Soubor \"" + path + "\" nelze zapsat: " + ErrnoText(errno));
    size_t done = 0;
    int error = 0;
    while (done < text.size() && !error) {
        // A write may take only part of the data, so the loop goes on from `done`; an interrupted
        // call is simply repeated.
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno != EINTR) error = errno;
        if (n > 0) done += size_t(n);
    }
    // Flushed before the rename, so that after a crash the final name doesn't stand for data that
    // never reached the disk.
    if (!error && fsync(fd) != 0) error = errno;
    if (close(fd) != 0 && !error) error = errno;
    if (!error && std::rename(part.c_str(), path.c_str()) != 0) error = errno;
    // The first error was saved in `error`, because close and unlink may change errno.
    if (error) {
        unlink(part.c_str());
        throw EZymError("Soubor \"" + path + "\" nelze zapsat: " + ErrnoText(error));
    }
}

// Carries empty species and history, so a reader finds these keys in a failed result too.
nlohmann::ordered_json FailedRunResult(const TSweepRun& run, const std::string& message) {
    nlohmann::ordered_json j;
    j["id"] = run.Id;
    j["status"] = "failed";
    j["message"] = message;
    j["steps"] = 0;
    j["species"] = nlohmann::ordered_json::array();
    j["history"] = nlohmann::ordered_json::array();
    return j;
}

// A failed run counts as complete as well; `failed`, if given, is set only when the function
// returns true. A missing file, broken JSON or another run's id gives false.
bool HasCompleteResult(const std::string& path, const std::string& id, bool* failed) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object() || j.value("id", "") != id || !j.contains("status"))
        return false;
    if (failed) *failed = j.value("status", "") != "ok";
    return true;
}

void MakeOutputFolders(const std::string& outDir) {
    // The empty name stands for the output folder itself. Folders that already exist are no error.
    for (const char* sub : {"", "runs", "worlds"}) {
        std::error_code ec;
        fs::path p = fs::path(outDir) / sub;
        fs::create_directories(p, ec);
        if (ec)
            throw EZymError("Složku \"" + p.string() +
                            "\" nelze vytvořit: " + ErrnoText(ec.value()));
    }
}

// Matches part files of any process, so it must not run while another process is writing the same
// run. The finished result lacks the ".part-" ending and stays. A missing folder is passed over.
void RemoveRunLeftovers(const std::string& outDir, const std::string& id) {
    const std::string resultPart = id + ".json.part-", worldTemp = "." + id + ".env.";
    for (const char* sub : {"runs", "worlds"}) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(fs::path(outDir) / sub, ec)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(resultPart) || name.starts_with(worldTemp))
                fs::remove(entry.path(), ec);
        }
    }
}

std::string SweepIndexPath(const std::string& outDir) {
    return (fs::path(outDir) / "sweep.json").string();
}

void WriteSweepIndex(const TSweepPlan& plan, const std::string& outDir) {
    nlohmann::ordered_json j;
    j["plan"] = fs::path(plan.File).filename().string();
    j["axes"] = plan.Axes;
    j["measures"] = plan.Measures;
    j["stop"] = plan.Stop;
    // An ordered_json object stores its members in a vector, so adding a key to `j` after this
    // could leave `runs` dangling; it is therefore the last key.
    auto& runs = j["runs"] = nlohmann::ordered_json::array();
    for (const auto& run : plan.Runs) {
        nlohmann::ordered_json r;
        r["id"] = run.Id;
        r["repetition"] = run.Repetition;
        r["seed"] = run.Seed;
        auto& params = r["parameters"] = nlohmann::ordered_json::object();
        for (const auto& [name, value] : run.AxisValues)
            params[name] = value;
        runs.push_back(std::move(r));
    }
    // The replace handler puts a substitute character for invalid UTF-8, for instance in a file
    // name, where dump would otherwise throw.
    WriteFileAtomically(SweepIndexPath(outDir),
                        j.dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) +
                            "\n");
}
