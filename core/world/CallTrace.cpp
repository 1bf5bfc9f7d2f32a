/*
 * Writes one organism's interface calls to a stream as JSON lines. Once the constructor has
 * registered with the world and the organism, Called writes the calls that return. Calling and
 * Freeing cover those that do not, passing what was under way through CalledDie and Attacking, and
 * Freeing ends the trace with the death line.
 */
#include "core/world/CallTrace.h"

#include "core/world/Env.h"
#include "core/world/Org.h"

#include <cstdio>

namespace {

// A JSON string. Bytes from 0x80 up pass unchanged: names are the program's
// UTF-8 (or whatever bytes a file name held).
void WriteString(std::ostream& out, const char* text) {
    out << '"';
    for (const char* p = text; *p; ++p) {
        // Where char is signed, the byte 0xC4 would be -60, less than 0x20, and be escaped as a
        // control character.
        auto c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\') {
            out << '\\' << char(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out << escaped;
        } else {
            out << char(c);
        }
    }
    out << '"';
}

} // namespace

TCallTrace::TCallTrace(TEnv& env, TOrg& org, std::ostream& out) : Env(env), Org(&org), Out(out) {
    Env.CallObserver = this;
    WatchOrg(org);
    Out << "{\"step\":" << Env.Cycle << ",\"event\":\"start\",\"species\":";
    WriteString(Out, org.Species);
    Out << ",\"x\":" << org.X << ",\"y\":" << org.Y << ",\"age\":" << org.Age
        << ",\"generation\":" << org.Generation << "}\n";
}

TCallTrace::~TCallTrace() {
    // Org is null once the organism has died, so its memory is not touched here.
    if (Org) Org->Vtbl = &OrgVtbl;
    if (Env.CallObserver == this) Env.CallObserver = nullptr;
}

int32_t TCallTrace::Step() const {
    // During the first step Cycle is still 0, and its calls are written as step 1.
    return Env.Stepping() ? Env.Cycle + 1 : Env.Cycle;
}

void TCallTrace::WriteCall(const TOrgCall& call, bool returned) {
    Out << "{\"step\":" << Step() << ",\"call\":\"" << OrgEntryName(call.Entry) << "\",\"args\":[";
    for (int i = 0; i < call.ArgCount; ++i)
        Out << (i ? "," : "") << call.Args[i];
    Out << ']';
    if (call.HasResult) {
        Out << ",\"result\":";
        if (call.Text)
            WriteString(Out, call.Text);
        else
            Out << call.Result;
    }
    if (!returned) Out << ",\"returned\":false";
    Out << "}\n";
}

void TCallTrace::Calling(TOrg& org, const TOrgCall& call) {
    if (&org != Org) return;
    if (call.Entry == TOrgEntry::Die) {
        CalledDie = true;
        WriteCall(call, false);
    } else {
        Attacking = true; // written when it returns, or at the death
    }
}

void TCallTrace::Called(TOrg& org, const TOrgCall& call) {
    if (&org != Org) return;
    if (call.Entry == TOrgEntry::Attack) Attacking = false;
    WriteCall(call, true);
}

bool TCallTrace::Freeing(TOrg& org) {
    if (&org != Org) return false;
    TDestroyCause cause = DestroyCauseOf(org, CalledDie, Attacking);
    // The organism is dying inside its own Attack, which Called will not report. Calling kept only
    // the flag, so the line is made from the entry alone, ahead of the death line.
    if (Attacking) {
        TOrgCall attack;
        attack.Entry = TOrgEntry::Attack;
        WriteCall(attack, false);
    }
    Out << "{\"step\":" << Step() << ",\"event\":\"death\",\"cause\":\"" << DestroyCauseKey(cause)
        << "\"}\n";
    // From here no organism matches, not even a new one at the same address.
    Org = nullptr;
    return false;
}

void TCallTrace::FreedUse(TOrg&, TOrgEntry, const void*) {
    // Nothing is held back in a trace, so no freed table is ever in use.
}
