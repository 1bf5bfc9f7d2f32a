// Runs the window tests on Qt's off-screen platform with settings and data
// folders of their own and the Czech locale.
#include "ui/mainwindow/Startup.h"

#include <QApplication>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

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
    QTemporaryDir config;
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    QTemporaryDir data; // the recovery files
    setenv("XDG_DATA_HOME", data.path().toLocal8Bit().constData(), 1);
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    SetUpApplication(app);
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
