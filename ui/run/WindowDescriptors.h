// The window's own descriptors guarded from species
// (GuardDescriptorFromSpecies): standard input, output and error, which
// species may write to but neither close nor replace (a closed one would
// hand its number to the window's next file, which a species' printing
// would then fill), and the sockets open when the window starts (its
// connection to the display, the session bus), which species may neither
// close, replace nor write to. The window keeps all of them open to its
// end, so none of their numbers passes to a descriptor of a species' own,
// which the guard would then refuse too. Descriptors the window opens later
// (its files) are not guarded: their numbers pass on.
//
// Once per process, before the first thread enters the sandbox (the
// species' loading at the start): a filter already installed keeps what it
// had. Without the sandbox nothing is guarded.
#pragma once

void GuardWindowDescriptors();
