// Test helper: the build's zymora-cli run as a user runs it. The test target
// names the program's path in ZYM_CLI.
#pragma once

#include "tests/support/RunProgram.h"

#ifndef ZYM_CLI
#error "RunCli.h needs ZYM_CLI, the path of the zymora-cli under test"
#endif

// zymora-cli with `args`, to its end; what it wrote and how it ended.
inline TProgramRun RunCli(std::vector<std::string> args) {
    args.insert(args.begin(), ZYM_CLI);
    return RunCaptured(std::move(args));
}
