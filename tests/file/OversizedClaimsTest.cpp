// Files whose counts promise far more than they hold: each is rejected, and
// reading it costs memory for what it really holds, not for what it claims.
// Each is read in a child process so that its peak memory can be measured on
// its own.
#include "FileTestKit.h"

#include "core/file/EnvFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Both sanitizers' shadow memory counts in the peak.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool Sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif
#else
constexpr bool Sanitized = false;
#endif

constexpr long MemoryLimitKb = 100 * 1024;

// Incompressible bytes: with them a compressed file is large enough for its
// claim to pass the check against what it could inflate to.
std::vector<uint8_t> Noise(size_t size) {
    std::mt19937 random(7);
    std::vector<uint8_t> bytes(size);
    for (auto& b : bytes)
        b = uint8_t(random());
    return bytes;
}

// A 1 x 1 world whose organism records and species part are `tail`, as a
// compressed version 5 file.
std::vector<uint8_t> CompressedFile(int32_t orgCount, const TBytes& tail) {
    TBytes body;
    body.I32(1).I32(1).U8(0).U8(0).I32(5).I32(orgCount).Append(tail);
    TBytes file = Header5(1);
    const std::vector<uint8_t> packed = Deflate9(body.Data);
    return file.Raw(packed.data(), packed.size()).Data;
}

struct TClaim {
    const char* Name;
    std::function<std::vector<uint8_t>()> Make;
};

TEST(OversizedClaims, CostOnlyWhatTheFileHolds) {
    const std::vector<TClaim> claims = {
        {"500,000 species with their names but only 2.5 MB of history",
         [] {
             TBytes tail;
             tail.I32(500000);
             for (int i = 0; i < 500000; ++i)
                 tail.Field("A");
             const std::vector<uint8_t> noise = Noise(2500000);
             return CompressedFile(0, tail.Raw(noise.data(), noise.size()));
         }},
        {"500,000 species and 2.5 MB of names",
         [] {
             TBytes tail;
             tail.I32(500000);
             const std::vector<uint8_t> noise = Noise(2500000);
             return CompressedFile(0, tail.Raw(noise.data(), noise.size()));
         }},
        {"20,000,000 organisms, a few real ones",
         [] {
             TBytes tail;
             for (int i = 0; i < 1000; ++i)
                 tail.Append(Record5("A", 1, 1, 1, 0, 0, 0, 0, 100, 0, {}));
             const std::vector<uint8_t> noise = Noise(2500000);
             return CompressedFile(20000000, tail.Raw(noise.data(), noise.size()));
         }},
    };
    for (const TClaim& claim : claims) {
        SCOPED_TRACE(claim.Name);
        const std::vector<uint8_t> bytes = claim.Make();
        auto env = MakeWorld("ab", 4, 4);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            const std::string message = LoadError(*env, bytes);
            _exit(message.find("\"t.env\"") != std::string::npos ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "the reader was killed by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the file was not rejected with its name";
        // The peak of every child so far: each one must stay below the limit.
        struct rusage usage {};
        getrusage(RUSAGE_CHILDREN, &usage);
        if (Sanitized)
            std::cerr << "memory figure not checked under the sanitizers\n";
        else
            EXPECT_LT(usage.ru_maxrss, MemoryLimitKb) << "kB at the peak";
    }
}

} // namespace
