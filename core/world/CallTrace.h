// The call trace of one organism: every interface call its plug-in makes,
// one JSON object per line, from now until the organism dies. Its children
// are not followed (they get the world's usual table).
//
// Lines, in the order things happen ("step" is the world's cycle after the
// step in progress, 1 for the first step of a new world):
//   {"step":0,"event":"start","species":"Alfa","x":3,"y":4,"age":0,"generation":0}
//   {"step":1,"call":"Eat","args":[300],"result":44}
//   {"step":1,"call":"GetSpeciesAt","args":[0,0],"result":"Beta"}
//   {"step":2,"call":"Die","args":[],"returned":false}
//   {"step":2,"event":"death","cause":"die"}
// An entry without a result has no "result"; Die, and an Attack the organism
// loses, carry "returned":false. Arguments are the values the plug-in passed,
// before the byte rule cuts them. Causes are the keys of DestroyCauseKey.
#pragma once

#include "core/world/OrgCallObserver.h"

#include <ostream>

class TCallTrace final : public TOrgCallObserver {
public:
    // Starts following `org`: becomes `env`'s observer and gives `org` the
    // observed table. `env` must have no other observer; `out` must outlive
    // the trace. Writes the start line.
    TCallTrace(TEnv& env, TOrg& org, std::ostream& out);
    // Stops following: the organism, if alive, gets the plain table back and
    // the world has no observer.
    ~TCallTrace() override;
    TCallTrace(const TCallTrace&) = delete;
    TCallTrace& operator=(const TCallTrace&) = delete;

    // Whether the organism still lives.
    bool Following() const { return Org != nullptr; }

    void Calling(TOrg& org, const TOrgCall& call) override;
    void Called(TOrg& org, const TOrgCall& call) override;
    bool Freeing(TOrg& org) override;
    void FreedUse(TOrg& org, TOrgEntry entry, const void* caller) override;

private:
    void WriteCall(const TOrgCall& call, bool returned);
    int32_t Step() const;

    TEnv& Env;
    TOrg* Org;
    std::ostream& Out;
    bool CalledDie = false;
    bool Attacking = false; // an Attack has begun and not returned
};
