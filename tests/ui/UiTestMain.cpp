// Runs the window tests on Qt's off-screen platform with settings and data
// folders of their own and the Czech locale.
#include "ui/mainwindow/Startup.h"

#include <QApplication>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

// The off-screen platform reports every window operation it cannot do
// (raising, size hints); those reports say nothing about the program.
void QuietMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.startsWith(QLatin1String("This plugin does not support"))) return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

} // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(QuietMessages);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // A death test's child, which the framework starts again, keeps its
    // parent's folders: it may end without removing folders of its own, and
    // its parent reads what it left.
    const bool deathTestChild = std::any_of(argv, argv + argc, [](const char* arg) {
        return std::strncmp(arg, "--gtest_internal_run_death_test", 31) == 0;
    });
    std::optional<QTemporaryDir> config;
    std::optional<QTemporaryDir> data; // the recovery files
    if (!deathTestChild) {
        config.emplace();
        setenv("XDG_CONFIG_HOME", config->path().toLocal8Bit().constData(), 1);
        data.emplace();
        setenv("XDG_DATA_HOME", data->path().toLocal8Bit().constData(), 1);
    }
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    SetUpApplication(app);
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    // Qt's raster engine draws on threads of the global pool; they are ended
    // and removed here, while the application stands, so that none is left
    // half torn down when the leak checker looks at the end.
    QThreadPool::globalInstance()->waitForDone();
    return status;
}
