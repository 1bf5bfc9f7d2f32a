// The platform on Linux. It reports the running kernel as the system, which is
// never Windows 95, so the program only shows the wrong-system message. Message
// boxes are Qt message boxes when a display is available; otherwise caption
// and text go to standard error and a question is answered No.
#pragma once

#include "PosixFiles.h"

namespace renovex {

class TLinuxPlatform : public TPosixFiles {
public:
    // gui: a QApplication exists and message boxes may be shown on screen.
    explicit TLinuxPlatform(bool gui);

    // PlatformOther with the kernel's major and minor release numbers.
    TOsVersion OsVersion() override;
    // Linux has neither folder: both are empty.
    std::string SystemFolder() override;
    std::string WindowsFolder() override;
    std::string ProgramFolder() override;
    TMsgAnswer ShowMessage(const std::string& caption, const std::string& text, TMsgIcon icon,
                           TMsgButtons buttons) override;
    // Restarting the computer is not an ordinary user's business on Linux: the
    // request is not passed on, standard error says so.
    void RequestRestart() override;

private:
    bool Gui;
};

// True when a Qt message box can be shown: a display is named in the
// environment and Qt is not told to draw off screen.
bool DisplayAvailable();

} // namespace renovex
