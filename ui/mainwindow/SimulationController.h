// The menu "Simulace" and the Simulation tool bar: run and stop, one step,
// "Spustit N kroků…", quicker and slower and the speed slider; the status
// bar's cycle, count and steps-per-second panels; and what the window shows
// after a step that failed (with the box after a species plug-in's error).
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>

class IEditMenu;
class IFileMenu;
class IViewMenu;
class QAction;
class QMenu;
class QSlider;
class QToolBar;
class QWidget;
class TOrg;
class TStatusBar;
class TStepCountdown;
class TStepRate;
class TWorldSession;
struct TSpecies;

// What the other parts of the window ask of the simulation's controls.
class ISimulationMenu {
public:
    virtual ~ISimulationMenu() = default;
    // Shorter or longer intervals between steps (the view's keys + and -).
    virtual void Quicken() = 0;
    virtual void Slow() = 0;
    // Runs exactly `steps` steps from now, then stops.
    virtual void RunSteps(int64_t steps) = 0;
};

class TSimulationController : public QObject, public ISimulationMenu {
    Q_OBJECT
public:
    TSimulationController(TWorldSession& session, IViewMenu& view, IEditMenu& edits,
                          IFileMenu& file, TStatusBar& statusBar, QWidget* window);

    QMenu* Menu() const { return SimulationMenu; }
    // Fills the Simulation tool bar: run, step and the speed slider.
    void FillSimulationBar(QToolBar* bar);
    // The first showing: the controls from the runner's state and speed.
    void FirstShow();

    void Quicken() override;
    void Slow() override;
    void RunSteps(int64_t steps) override;
    // The status bar's cycle and count panels from the world, as after a tick.
    void UpdateStatusCounts();
    // "Simulace > Znovu načíst změněné druhy" (TWorldSession::ReloadChangedSpecies);
    // `asked`: by the user, who is shown the refusals in a box (else only
    // the status bar says them).
    void ReloadSpecies(bool asked);

signals:
    // Species were reloaded or appended: lists of species may have grown.
    // Emitted with the world held, so receivers may read it.
    void SpeciesReloaded();
    // The libraries of loaded species rebuilt and not yet reloaded, and
    // those deleted (their species run on the loaded code), by path: the
    // species lists mark them. Emitted whenever either changes.
    void SpeciesLibrariesMarked(const QStringList& rebuilt, const QStringList& deleted,
                                const QStringList& refused);

private:
    // The watch found libraries changed: the status bar says so and the
    // command is offered, or, with the option on, they are loaded at once.
    void SpeciesFilesChanged();
    // Emits SpeciesLibrariesMarked from the watch.
    void MarkSpeciesLibraries();
    void UpdateRunControls();
    void UpdateSpeedItems();
    // "Simulace > Spustit N kroků…": asks for N, then RunSteps(N).
    void AskRunSteps();
    // A step failed: the recovery file is written, then the error is shown
    // (and, for a species' error, answered).
    void StepFailed(TOrg* org, TSpecies* species, const QString& text);
    // After a plug-in's error in a step: selects the organism, shows the
    // world, asks what to do and does it.
    void AnswerPluginError(TOrg* org, TSpecies* species, const QString& text);

    TWorldSession& Session;
    IViewMenu& View;
    IEditMenu& Edits;
    IFileMenu& File;
    TStatusBar& StatusBar;
    TStepCountdown* StepCountdown;
    TStepRate* StepRate;
    QMenu* SimulationMenu;
    QAction *RunItem, *StepItem, *RunStepsItem, *QuickenItem, *SlowItem;
    QAction *RunBtn, *StepBtn;
    QAction* ReloadSpeciesItem;
    QSlider* SpeedTrack = nullptr;
};
