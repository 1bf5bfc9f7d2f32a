// Private copies of species libraries, for loading a rebuilt library while
// the old one stays loaded: the dynamic loader hands back the object it
// already has for a path it loaded, so the new file is loaded from a path of
// its own.
//
// Contracts: the copy keeps the file name (fault reports name the library as
// the author knows it) in a new subfolder of `folder` per copy, so copies
// never replace each other; copies are never removed while their libraries
// may run (a mapped library stays valid once its file is unlinked, so the
// folder goes when the program ends). Each folder is named for its process
// ("zymora-druhy-<pid>-XXXXXX") and holds a file "owner" telling the boot,
// the process's pid namespace, its pid and its start time, so that a later
// run can tell a folder left by a process that is gone from one in use. Not
// for the hot path: file system calls.
#pragma once

#include <map>
#include <string>
#include <vector>

// A new folder for this process's copies under the temporary folder
// ($TMPDIR or /tmp), with its owner file; empty with `reason` (Czech) when it
// cannot be made (nothing is left behind then).
std::string MakeLibraryCopyFolder(std::string& reason);

// Copies the library `path` to `folder`/N/<its file name>, N counting the
// copies of the process, and returns the copy's path. Empty with `reason`
// (Czech) when the file cannot be read or written, or changed while copied.
std::string CopyLibraryPrivately(const std::string& path, const std::string& folder,
                                 std::string& reason);

// The private copies of the libraries of some folders, by each library's path.
struct TLibraryCopies {
    std::map<std::string, std::string> Copies;   // the library's path -> its copy's
    std::map<std::string, std::string> Failures; // the library's path -> why it has none (Czech)
};

// Copies every library (.so) of `folders` to `folder` (CopyLibraryPrivately);
// a folder that cannot be read is skipped (its loading says why).
TLibraryCopies CopyLibrariesPrivately(const std::vector<std::string>& folders,
                                      const std::string& folder);

// Removes `folder` (one MakeLibraryCopyFolder made) with its copies; the
// libraries loaded from them stay usable. Quiet: a folder already gone, or
// one that cannot be removed, is left as it is.
void RemoveLibraryCopyFolder(const std::string& folder);

// Removes the copy folders under the temporary folder whose process is gone:
// only folders of this user, named as MakeLibraryCopyFolder names them, whose
// owner file is whole and says a boot before this one, or this boot and this
// pid namespace and a pid that no longer runs (or runs since another time: a
// pid reused). A folder of another pid namespace or without a readable owner
// file is kept. Returns how many were removed.
int RemoveStaleLibraryCopyFolders();
