/*
 * Guards the standard streams first, then lists the process's own open descriptors and guards the
 * sockets among them; call_once makes later calls do nothing.
 */
#include "ui/run/WindowDescriptors.h"

#include "core/plugin/SpeciesSandbox.h"

#include <cstdlib>
#include <dirent.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

void GuardWindowDescriptors() {
    static std::once_flag guarded;
    std::call_once(guarded, [] {
        for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
            GuardDescriptorFromSpecies(fd, true);
        DIR* open = opendir("/proc/self/fd");
        if (!open) return; // no /proc: the standard streams alone
        const int own = dirfd(open);
        while (const dirent* entry = readdir(open)) {
            char* end = nullptr;
            const long fd = std::strtol(entry->d_name, &end, 10);
            // Skips "." and "..", which are not numbers, the streams already guarded above, and
            // this listing's own descriptor, which closedir gives back below.
            if (end == entry->d_name || *end || fd <= STDERR_FILENO || fd == own) continue;
            struct stat st {};
            if (fstat(int(fd), &st) == 0 && S_ISSOCK(st.st_mode))
                GuardDescriptorFromSpecies(int(fd), false);
        }
        closedir(open);
    });
}
