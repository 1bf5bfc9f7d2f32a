// Private copies of species libraries, for loading a rebuilt library while
// the old one stays loaded: the dynamic loader hands back the object it
// already has for a path it loaded, so the new file is loaded from a path of
// its own.
//
// Contracts: the copy keeps the file name (fault reports name the library as
// the author knows it) in a new subfolder of `folder` per copy, so copies
// never replace each other; copies are never removed while the program runs
// (their libraries stay loaded). Not for the hot path: file system calls.
#pragma once

#include <string>

// A new folder for this process's copies under the temporary folder
// ($TMPDIR or /tmp); empty with `reason` (Czech) when it cannot be made.
std::string MakeLibraryCopyFolder(std::string& reason);

// Copies the library `path` to `folder`/N/<its file name>, N counting the
// copies of the process, and returns the copy's path. Empty with `reason`
// (Czech) when the file cannot be read or written, or changed while copied.
std::string CopyLibraryPrivately(const std::string& path, const std::string& folder,
                                 std::string& reason);
