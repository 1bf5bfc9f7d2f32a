// SIGINT and SIGTERM ask the runner to stop: the step under way finishes,
// the world and its history are written, and the runner exits with
// 128 + the signal's number (130, 143). A second such signal ends the
// runner at once, as if none were caught.
#pragma once

// Installs the handlers; call before the world is made.
void CatchStopSignals();
// The signal that asked to stop, or 0.
int StopSignal();
