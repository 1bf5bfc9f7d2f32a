/*
 * Gathers the checker's counts from callbacks around each organism's life. Calling notes which
 * organism is dying or attacking, Called checks the finished call's arguments, and Freeing turns
 * those notes into a cause of death before it queues the block in Held.
 */
#include "cli/CheckObserver.h"

#include "core/world/Env.h"
#include "core/world/Org.h"

TCheckObserver::TCheckObserver(TEnv& env) : Env(env) {
    WatchAllOrgs(env, *this);
}

TCheckObserver::~TCheckObserver() {
    // Watching ends first, so the frees below run with the world no longer tied to this object.
    StopWatching(Env);
    for (TOrg* org : Held)
        FreeHeldOrg(org);
}

void TCheckObserver::Calling(TOrg& org, const TOrgCall& call) {
    if (call.Entry == TOrgEntry::Die)
        CalledDie.insert(&org);
    else
        Attacker = &org;
}

void TCheckObserver::Called(TOrg& org, const TOrgCall& call) {
    if (call.Entry == TOrgEntry::Attack) Attacker = nullptr;
    if ((call.Entry == TOrgEntry::GetMemory || call.Entry == TOrgEntry::SetMemory) &&
        call.ArgCount > 0 && call.Args[0] >= org.MemorySize) {
        TTruncation& t = Outside[call.Entry == TOrgEntry::SetMemory ? 1 : 0];
        if (t.Count++ == 0) t.Value = call.Args[0];
    }
    for (int i = 0; i < call.ArgCount; ++i) {
        if (!IsByteArgument(call.Entry, i) || (call.Args[i] >= 0 && call.Args[i] <= 255)) continue;
        TTruncation& t = Cut[size_t(call.Entry)][size_t(i)];
        if (t.Count++ == 0) t.Value = call.Args[i];
    }
}

bool TCheckObserver::Freeing(TOrg& org) {
    // The erase both answers and forgets: a later organism at the same address must not inherit
    // the mark.
    TDestroyCause cause = DestroyCauseOf(org, CalledDie.erase(&org) > 0, Attacker == &org);
    if (Attacker == &org) Attacker = nullptr;
    if (cause != TDestroyCause::Cleared) ++DeathCount[size_t(cause)];
    // The oldest block goes before the new one enters, so Held never exceeds MaxHeld.
    if (Held.size() == MaxHeld) {
        FreeHeldOrg(Held.front());
        Held.pop_front();
    }
    Held.push_back(&org);
    return true;
}

void TCheckObserver::FreedUse(TOrg&, TOrgEntry entry, const void*) {
    ++Freed[size_t(entry)];
}
