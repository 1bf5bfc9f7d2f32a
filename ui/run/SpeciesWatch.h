// TSpeciesWatch: watches the window's species folders for libraries rebuilt,
// added or deleted while the window runs. A file counts as changed only once
// it is complete: its size, time and inode the same at two looks a quiet
// interval apart (a linker or a copy still writing changes them), and it is
// not empty. Signals Changed() whenever the list of ready changes grows or a
// loaded library goes missing or comes back.
//
// Contracts: lives on the UI thread and reads only the file system and what
// Track was given (no world). Costs a stat per library per look, looks only
// after the folder or a file changed.
#pragma once

#include <QObject>

#include <sys/stat.h>

#include <string>
#include <vector>

class QFileSystemWatcher;
class QTimer;

struct TSpeciesFileChange {
    enum TKind { Rebuilt, Added, Deleted };
    TKind Kind;
    std::string Path;
};

class TSpeciesWatch : public QObject {
    Q_OBJECT
public:
    TSpeciesWatch(std::vector<std::string> folders, int quietMs, QObject* parent);

    // The library at `path` is loaded as it is now (at start-up or after a
    // reload): only a later change counts.
    void Track(const std::string& path);
    // The changes ready to be acted on (Rebuilt, Added) and the libraries
    // found missing (Deleted), in the order found.
    const std::vector<TSpeciesFileChange>& Ready() const { return Changes; }
    // Forgets the ready change of `path` (done, or refused until rebuilt again).
    void Settle(const std::string& path);
    // The loaded libraries missing at the last look (deleted; their species
    // run on), whether or not their change was settled.
    std::vector<std::string> Missing() const;

signals:
    void Changed();

private:
    struct TFile {
        std::string Path;
        bool Loaded = false;  // a species of the world
        bool Present = false; // as last seen
        struct stat Base {};  // loaded, or the state already acted on
        struct stat Seen {};  // at the last look
    };
    void Look();
    TFile& FileOf(const std::string& path);
    void Report(TFile& file, TSpeciesFileChange::TKind kind);

    std::vector<std::string> Folders;
    std::vector<TFile> Files;
    std::vector<TSpeciesFileChange> Changes;
    QFileSystemWatcher* Watcher;
    QTimer* Quiet;
};
