// The window's part of the grace after a fault on a thread a species started
// (core/plugin/ForeignFaultGrace.h): the UI thread hears the fault's notice
// in its event loop, runs the save it was given (the recovery file) and
// lets the process end. Made before the species are loaded, so that their
// threads cannot close or replace the notice's descriptor; one per window.
#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

class TForeignFaultSave : public QObject {
    Q_OBJECT
public:
    // `save` runs on the UI thread once a fault is announced, and the process
    // ends after it, whether it saved or not.
    TForeignFaultSave(std::function<void()> save, QObject* parent);

private:
    void Heard();

    std::function<void()> Save;
    QSocketNotifier* Notifier = nullptr; // none when the notice could not be made
};
