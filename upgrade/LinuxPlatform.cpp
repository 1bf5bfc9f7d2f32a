/*
 * Answers questions about the system from uname, /proc and the environment, and shows messages in
 * a Qt box or on standard error. The flag given to the constructor decides which of the two
 * ShowMessage uses, so a QApplication must exist before a box is asked for. Failed lookups raise
 * no error: the caller gets a default version or an empty folder.
 */
#include "LinuxPlatform.h"

#include <QMessageBox>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <sys/utsname.h>

namespace renovex {

namespace {

// Texts break their lines with CR LF for Windows; Qt and a terminal want LF.
std::string WithLineFeeds(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // A CR goes only when an LF follows: "a\r\nb" becomes "a\nb", while a lone CR stays.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    return out;
}

// The leading decimal number of text from pos, which is moved past it and past
// one following dot.
std::uint32_t ReadNumber(const char* text, std::size_t& pos) {
    std::uint32_t value = 0;
    // For "6.8.0" the first call returns 6 and leaves pos at the 8, so the next returns 8. Without
    // a leading digit the result is 0.
    while (text[pos] >= '0' && text[pos] <= '9')
        value = value * 10 + (text[pos++] - '0');
    if (text[pos] == '.') ++pos;
    return value;
}

bool NonEmpty(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to an empty string counts as unset.
    return value && *value;
}

} // namespace

bool DisplayAvailable() {
    if (const char* qpa = std::getenv("QT_QPA_PLATFORM")) {
        // Compares prefixes because options may follow the plugin name after a colon.
        const std::string_view platform = qpa;
        if (platform.starts_with("offscreen") || platform.starts_with("minimal")) return false;
    }
    return NonEmpty("DISPLAY") || NonEmpty("WAYLAND_DISPLAY");
}

TLinuxPlatform::TLinuxPlatform(bool gui) : Gui(gui) {}

TOsVersion TLinuxPlatform::OsVersion() {
    TOsVersion version;
    utsname name{};
    // If uname fails, the version keeps the defaults of TOsVersion.
    if (uname(&name) == 0) {
        std::size_t pos = 0;
        version.Major = ReadNumber(name.release, pos);
        version.Minor = ReadNumber(name.release, pos);
    }
    return version;
}

std::string TLinuxPlatform::SystemFolder() {
    return {};
}

std::string TLinuxPlatform::WindowsFolder() {
    return {};
}

std::string TLinuxPlatform::ProgramFolder() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    // The closing slash lets a file name be appended directly.
    return exe.parent_path().string() + "/";
}

TMsgAnswer TLinuxPlatform::ShowMessage(const std::string& caption, const std::string& text,
                                       TMsgIcon icon, TMsgButtons buttons) {
    const std::string plain = WithLineFeeds(text);
    if (!Gui) {
        std::fprintf(stderr, "%s\n%s\n", caption.c_str(), plain.c_str());
        if (buttons == TMsgButtons::YesNo) {
            std::fprintf(stderr, "Odpověď: Ne\n");
            return TMsgAnswer::No;
        }
        return TMsgAnswer::Ok;
    }

    QMessageBox box;
    box.setWindowTitle(QString::fromStdString(caption));
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(plain));
    switch (icon) {
    case TMsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case TMsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case TMsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
    }
    if (buttons == TMsgButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        // Enter chooses Yes, the default button; any result other than Yes counts as No.
        return box.exec() == QMessageBox::Yes ? TMsgAnswer::Yes : TMsgAnswer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return TMsgAnswer::Ok;
}

void TLinuxPlatform::RequestRestart() {
    std::fprintf(stderr, "Restart počítače je třeba provést ručně.\n");
}

} // namespace renovex
