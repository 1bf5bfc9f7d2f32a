// What the species checker watches in a world: arguments cut by the byte
// rule, memory indices past the organism's memory (GetMemory, SetMemory),
// uses of freed organisms, and deaths by cause. Every organism of the
// world gets the observed table; freed organisms are held back and poisoned
// (FreedOrgVtbl), so a plug-in that calls through a stale interface is
// reported and stopped at that call instead of reading a reused block.
#pragma once

#include "core/world/OrgCallObserver.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_set>

// One argument the byte rule cut: the first value seen, how often it happened.
struct TTruncation {
    int64_t Value = 0;
    int32_t Count = 0;
};

class TCheckObserver final : public TOrgCallObserver {
public:
    // Watches every organism of `env` from now on.
    explicit TCheckObserver(TEnv& env);
    // Stops watching the world and frees the held blocks.
    ~TCheckObserver() override;
    TCheckObserver(const TCheckObserver&) = delete;
    TCheckObserver& operator=(const TCheckObserver&) = delete;

    // Indexed by entry and argument position; Count 0 when never cut.
    const std::array<std::array<TTruncation, 3>, OrgEntryCount>& Truncations() const { return Cut; }
    // GetMemory [0] and SetMemory [1] with an index past the memory: the
    // first index seen, how often.
    const std::array<TTruncation, 2>& OutOfRange() const { return Outside; }
    // Uses of freed organisms per entry.
    const std::array<int32_t, OrgEntryCount>& FreedUses() const { return Freed; }
    // Deaths per TDestroyCause (Cleared is never counted).
    const std::array<int64_t, 8>& Deaths() const { return DeathCount; }

    void Calling(TOrg& org, const TOrgCall& call) override;
    void Called(TOrg& org, const TOrgCall& call) override;
    bool Freeing(TOrg& org) override;
    void FreedUse(TOrg& org, TOrgEntry entry, const void* caller) override;

private:
    // Held blocks beyond this many are given back oldest first (about 18 MB):
    // a stale interface is nearly always used soon after its death.
    static constexpr std::size_t MaxHeld = 100000;

    TEnv& Env;
    std::array<std::array<TTruncation, 3>, OrgEntryCount> Cut{};
    std::array<TTruncation, 2> Outside{};
    std::array<int32_t, OrgEntryCount> Freed{};
    std::array<int64_t, 8> DeathCount{};
    std::unordered_set<const TOrg*> CalledDie;
    const TOrg* Attacker = nullptr; // the organism whose Attack has not returned
    std::deque<TOrg*> Held;
};
