/*
 * Composes the message about a wrong calling thread in a stack buffer, sends it with a single
 * write and aborts. The helpers each return the new end of the text, so the calls chain and no
 * terminating zero is needed.
 */
#include "core/world/WorldOwner.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <unistd.h>

namespace {

// AppendThread copies the id's bytes into an unsigned long, which is valid only under these two
// conditions.
static_assert(sizeof(std::thread::id) == sizeof(unsigned long) &&
                  std::is_trivially_copyable_v<std::thread::id>,
              "a thread's id is its pthread_t");

// The thread as a debugger shows it (pthread_t in hex), "žádné" for none.
char* AppendThread(char* out, std::thread::id thread) {
    if (thread == std::thread::id()) {
        const char none[] = "žádné";
        std::memcpy(out, none, sizeof none - 1);
        return out + sizeof none - 1;
    }
    unsigned long value;
    std::memcpy(&value, &thread, sizeof value);
    char digits[16];
    int n = 0;
    // Digits come out lowest first and are reversed below: 26 gives 'a', then '1', printed as
    // 0x1a. The do loop yields one digit even for 0.
    do {
        digits[n++] = "0123456789abcdef"[value % 16];
        value /= 16;
    } while (value > 0);
    *out++ = '0';
    *out++ = 'x';
    while (n > 0)
        *out++ = digits[--n];
    return out;
}

char* Append(char* out, const char* text, size_t room) {
    const size_t n = std::min(std::strlen(text), room);
    std::memcpy(out, text, n);
    return out + n;
}

} // namespace

void TWorldOwner::Refuse(const char* function) const noexcept {
    // The limits below add up to 370 bytes and each thread takes at most 18, so 512 is enough;
    // recheck the sum when raising a limit.
    char line[512];
    char* p = line;
    p = Append(p, "Zymora: svět používá vlákno, které ho nevlastní (", 100);
    p = Append(p, function ? function : "?", 200);
    p = Append(p, "): vlastník ", 20);
    p = AppendThread(p, Owner.load(std::memory_order_acquire));
    p = Append(p, ", volající ", 20);
    p = AppendThread(p, std::this_thread::get_id());
    p = Append(p, "; program končí.\n", 30);
    [[maybe_unused]] ssize_t written = write(STDERR_FILENO, line, size_t(p - line));
    // The program's own mistake: no plug-in fault handler may take the abort
    // for a species' and carry on.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(SIGABRT, &dfl, nullptr);
    std::abort();
}
