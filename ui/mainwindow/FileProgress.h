// TFileProgress: the small window that shows how far a long save or open
// has come, with "Storno". The world's OnProgress reports reach Report;
// while a file command runs (between Begin and End) a press of "Storno"
// makes the next report raise EUserCancel, which the core's safe save and
// its read-then-install open turn into a clean stop: the old file and the
// world stay as they were. Outside a file command reports only update the
// status bar, and nothing is ever cancelled.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <cstdint>
#include <stdexcept>

class QProgressDialog;
class QWidget;

// The user pressed "Storno": not a failure, so it is not reported as one.
class EUserCancel : public std::runtime_error {
public:
    EUserCancel() : std::runtime_error("Zrušeno uživatelem.") {}
};

class TFileProgress : public QObject {
    Q_OBJECT
public:
    explicit TFileProgress(QWidget* parent);
    ~TFileProgress() override;

    // The window appears once a file command has run this long.
    int ShowAfterMs = 700;

    // A file command starts: `label` is its window's text ("Ukládání…").
    void Begin(const QString& label);
    // The file command ended (whatever its outcome): the window goes.
    void End();
    // A progress report (total 0: the work ended). Raises EUserCancel when
    // "Storno" was pressed during a file command.
    void Report(int32_t position, int32_t total);
    // The window while it is shown, else null.
    QProgressDialog* Window() const { return Dialog; }

signals:
    // The window was updated by a report (for tests: before the cancel check).
    void Shown();

private:
    QWidget* Owner;
    QProgressDialog* Dialog = nullptr;
    QElapsedTimer Clock;
    QString Label;
    bool Active = false;
};

// Begin on construction, End on destruction.
class TFileProgressScope {
public:
    TFileProgressScope(TFileProgress& progress, const QString& label) : Progress(progress) {
        Progress.Begin(label);
    }
    ~TFileProgressScope() { Progress.End(); }
    TFileProgressScope(const TFileProgressScope&) = delete;
    TFileProgressScope& operator=(const TFileProgressScope&) = delete;

private:
    TFileProgress& Progress;
};
