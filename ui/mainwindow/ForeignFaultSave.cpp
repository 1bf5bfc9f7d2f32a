#include "ui/mainwindow/ForeignFaultSave.h"

#include "core/plugin/ForeignFaultGrace.h"

#include <QSocketNotifier>

#include <cstdint>
#include <unistd.h>

TForeignFaultSave::TForeignFaultSave(std::function<void()> save, QObject* parent)
    : QObject(parent), Save(std::move(save)) {
    const int fd = ForeignFaultNotice();
    // Without the notice a fault ends the process at once, as in the runner.
    if (fd < 0) return;
    Notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(Notifier, &QSocketNotifier::activated, this, &TForeignFaultSave::Heard);
}

void TForeignFaultSave::Heard() {
    uint64_t count = 0;
    if (read(int(Notifier->socket()), &count, sizeof count) < 0) return;
    // Species code can write to the descriptor too; only the handler's
    // notice asks for the end.
    if (!ForeignFaultPending()) return;
    Notifier->setEnabled(false);
    Save();
    EndForeignFaultGrace();
}
