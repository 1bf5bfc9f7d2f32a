// The abandon point of a plug-in call: where execution resumes when the
// organism dies inside its own OrgRun (Die, or a lost Attack), when the
// plug-in faults or overruns its time limit, or when an interface operation
// fails in the program's own code, or when the plug-in calls the interface
// of an organism that died.
//
// The jump leaves foreign plug-in code without running any more of it: no
// destructors, no catch blocks. It is made with sigsetjmp(.., 0), which does
// not save the signal mask: a mask-saving sigsetjmp costs a system call per
// organism turn. The program's own frames between OrgRun and Die (the
// interface trampolines, TOrg::Die and TOrg::Attack) hold nothing that needs
// destruction, so skipping them is sound.
#pragma once

#include <csetjmp>

struct TAbandonPoint {
    sigjmp_buf Jump;
};

// Why execution came back to the abandon point (the value of the jump).
enum TAbandonReason : int {
    AbandonNone = 0,      // sigsetjmp's first return: the call is about to start
    AbandonDied = 1,      // the running organism died
    AbandonFault = 2,     // a fault signal (or abort) was raised inside the call
    AbandonTimeout = 3,   // the call ran past its time limit
    AbandonCoreError = 4, // an interface operation failed (out of memory)
    AbandonDeadOrg = 5,   // an operation on the interface of an organism that died
};

[[noreturn]] inline void AbandonPluginCall(TAbandonPoint& point, TAbandonReason why) {
    siglongjmp(point.Jump, why);
}
