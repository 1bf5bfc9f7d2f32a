#include "ui/mainwindow/FileProgress.h"

#include <QCoreApplication>
#include <QProgressDialog>

TFileProgress::TFileProgress(QWidget* parent) : QObject(parent), Owner(parent) {}

TFileProgress::~TFileProgress() {
    delete Dialog;
}

void TFileProgress::Begin(const QString& label) {
    Label = label;
    Active = true;
    Clock.start();
}

void TFileProgress::End() {
    Active = false;
    delete Dialog;
    Dialog = nullptr;
}

void TFileProgress::Report(int32_t position, int32_t total) {
    if (!Active || total <= 0) return;
    if (!Dialog) {
        if (Clock.elapsed() < ShowAfterMs) return;
        Dialog = new QProgressDialog(Label, QStringLiteral("Storno"), 0, 1000, Owner);
        Dialog->setObjectName("FileProgressWindow");
        Dialog->setWindowTitle(QStringLiteral("Zymora"));
        Dialog->setWindowModality(Qt::WindowModal);
        Dialog->setMinimumDuration(0);
        Dialog->setAutoClose(false);
        Dialog->setAutoReset(false);
        Dialog->show();
    }
    Dialog->setValue(int(int64_t(position) * 1000 / total));
    emit Shown();
    // The work does not return to the event loop until it ends: the window
    // is painted and its button heard here. The work uses the world, which
    // its command holds (TWorldHold) from its start, so no tick steps it
    // meanwhile, neither here nor in setValue above.
    QCoreApplication::processEvents();
    if (Dialog->wasCanceled()) throw EUserCancel();
}
