#include "ui/run/SpeciesWatch.h"

#include "core/plugin/PluginLibrary.h"

#include <QFileSystemWatcher>
#include <QTimer>

#include <algorithm>

namespace {

bool SameState(const struct stat& a, const struct stat& b) {
    return a.st_size == b.st_size && a.st_ino == b.st_ino && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

} // namespace

TSpeciesWatch::TSpeciesWatch(std::vector<std::string> folders, int quietMs, QObject* parent)
    : QObject(parent), Folders(std::move(folders)), Watcher(new QFileSystemWatcher(this)),
      Quiet(new QTimer(this)) {
    Quiet->setSingleShot(true);
    Quiet->setInterval(quietMs);
    connect(Quiet, &QTimer::timeout, this, &TSpeciesWatch::Look);
    for (const std::string& folder : Folders)
        if (FolderAccessError(folder) == 0) Watcher->addPath(QString::fromStdString(folder));
    // A linker replaces the file (a new inode, so the file's own watch ends)
    // and the folder changes; a copy over it rewrites the file.
    connect(Watcher, &QFileSystemWatcher::directoryChanged, Quiet, qOverload<>(&QTimer::start));
    connect(Watcher, &QFileSystemWatcher::fileChanged, Quiet, qOverload<>(&QTimer::start));
    // Libraries already in the folders and not loaded (refused at start-up)
    // are not offered until they change.
    for (const std::string& folder : Folders)
        for (const std::string& name : ListFilesWithExtension(folder, ".so")) {
            TFile& file = FileOf(folder + "/" + name);
            file.Present = stat(file.Path.c_str(), &file.Base) == 0;
            file.Seen = file.Base;
        }
}

TSpeciesWatch::TFile& TSpeciesWatch::FileOf(const std::string& path) {
    for (TFile& file : Files)
        if (file.Path == path) return file;
    Files.push_back({});
    Files.back().Path = path;
    return Files.back();
}

void TSpeciesWatch::Track(const std::string& path) {
    TFile& file = FileOf(path);
    file.Loaded = true;
    file.Present = stat(path.c_str(), &file.Base) == 0;
    file.Seen = file.Base;
    Watcher->addPath(QString::fromStdString(path));
}

void TSpeciesWatch::Settle(const std::string& path) {
    Changes.erase(std::remove_if(Changes.begin(), Changes.end(),
                                 [&](const TSpeciesFileChange& c) { return c.Path == path; }),
                  Changes.end());
    TFile& file = FileOf(path);
    file.Base = file.Seen;
}

void TSpeciesWatch::Report(TFile& file, TSpeciesFileChange::TKind kind) {
    Changes.erase(std::remove_if(Changes.begin(), Changes.end(),
                                 [&](const TSpeciesFileChange& c) { return c.Path == file.Path; }),
                  Changes.end());
    Changes.push_back({kind, file.Path});
}

std::vector<std::string> TSpeciesWatch::Missing() const {
    std::vector<std::string> missing;
    for (const TFile& file : Files)
        if (file.Loaded && !file.Present) missing.push_back(file.Path);
    return missing;
}

void TSpeciesWatch::Look() {
    bool changed = false, unsettled = false;
    for (const std::string& folder : Folders)
        for (const std::string& name : ListFilesWithExtension(folder, ".so"))
            FileOf(folder + "/" + name);
    for (TFile& file : Files) {
        struct stat now {};
        if (stat(file.Path.c_str(), &now) != 0) {
            if (file.Present && file.Loaded) {
                Report(file, TSpeciesFileChange::Deleted);
                changed = true;
            }
            file.Present = false;
            continue;
        }
        const bool stable = file.Present && SameState(now, file.Seen);
        if (!file.Present && file.Loaded) {
            // Back again: no longer missing (whether it is a rebuild is
            // told by its state, as for any file).
            Changes.erase(std::remove_if(Changes.begin(), Changes.end(),
                                         [&](const TSpeciesFileChange& c) {
                                             return c.Path == file.Path &&
                                                    c.Kind == TSpeciesFileChange::Deleted;
                                         }),
                          Changes.end());
            changed = true;
        }
        file.Seen = now;
        file.Present = true;
        // A replaced file is a new inode: watch the new one.
        if (file.Loaded) Watcher->addPath(QString::fromStdString(file.Path));
        if (SameState(now, file.Base)) continue;
        if (!stable || now.st_size == 0) {
            unsettled = true;
            continue;
        }
        const auto kind = file.Loaded ? TSpeciesFileChange::Rebuilt : TSpeciesFileChange::Added;
        const bool known = std::any_of(Changes.begin(), Changes.end(), [&](const auto& c) {
            return c.Path == file.Path && c.Kind == kind;
        });
        if (!known) {
            Report(file, kind);
            changed = true;
        }
    }
    // A file still being written is looked at again after another quiet
    // interval, even when no further change is signalled.
    if (unsettled) Quiet->start();
    if (changed) emit Changed();
}
