// Recovery files: the world of a running window, saved every few minutes
// and after a species' error, so that a crash, a hang or a killed process
// loses at most the last minutes of work.
//
// Each window process has one file, "<folder>/recovery-<pid>.env", written
// like any save (a temporary file renamed over the old one) but always
// uncompressed. The process holds an exclusive flock on the file for as long
// as it runs: the temporary file is locked before it replaces the old one,
// whose lock goes only after the rename, so the name is never unlocked. A
// recovery file whose lock is free therefore belongs to a process that ended
// without removing it, and is offered at the next start. A normal close
// removes the file.
//
// The folder is $XDG_DATA_HOME/Harvelo/Zymora (by default
// ~/.local/share/Harvelo/Zymora), made with mode 0700 on the first save.
// Errors raise EZymError with a Czech message naming the file or folder.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

class TEnv;

// A recovery file left by an ended process, locked by this process while it
// is offered. Move-only; the lock goes with the object.
class TRecoveryFile {
public:
    TRecoveryFile(std::string path, int lockFd, int64_t time, int32_t cycle)
        : Path(std::move(path)), Time(time), Cycle(cycle), LockFd(lockFd) {}
    ~TRecoveryFile();
    TRecoveryFile(TRecoveryFile&& other) noexcept;
    TRecoveryFile& operator=(TRecoveryFile&& other) noexcept;
    TRecoveryFile(const TRecoveryFile&) = delete;
    TRecoveryFile& operator=(const TRecoveryFile&) = delete;

    std::string Path;
    int64_t Time = 0;  // last written, seconds since 1970 (UTC)
    int32_t Cycle = 0; // the world's cycle; -1 when the file does not say

private:
    friend class TRecovery;
    int LockFd = -1;
};

class TRecovery {
public:
    // $XDG_DATA_HOME/Harvelo/Zymora, or ~/.local/share/Harvelo/Zymora.
    static std::string DefaultFolder();

    explicit TRecovery(std::string folder = DefaultFolder(), pid_t pid = ::getpid());
    // Releases the lock but leaves the file: only Remove deletes it.
    ~TRecovery();
    TRecovery(const TRecovery&) = delete;
    TRecovery& operator=(const TRecovery&) = delete;

    // Writes the world to this process's recovery file, uncompressed, and
    // holds the file's lock. The world's progress reports are not made.
    void Save(TEnv& env);
    // Deletes this process's recovery file, if it made one.
    void Remove();
    // This process's recovery file (whether or not it exists yet).
    const std::string& FileName() const { return Path; }

    // The recovery files of ended processes, oldest first, each locked by
    // this process until it is adopted, discarded or destroyed. Files being
    // written or held by running windows are left out; so is a folder that
    // does not exist or cannot be read. Temporary files of saves whose
    // process has ended are deleted on the way.
    std::vector<TRecoveryFile> Orphans() const;
    // Makes an orphan this process's recovery file (after its world was
    // opened, so that it stays safe until the next save).
    void Adopt(TRecoveryFile&& file);
    // Deletes an orphan the user did not want.
    static void Discard(TRecoveryFile&& file);

private:
    std::string Folder;
    std::string Path;
    int LockFd = -1; // holds the lock of Path once a file was saved or adopted
};
