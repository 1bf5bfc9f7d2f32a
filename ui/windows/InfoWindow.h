// TDebugForm: the tool window "Informace". Four pages show how the food is
// divided between the environment and the organisms, how the last timer tick
// spent its time, how much memory the program holds, and per species what
// its organisms did in the last step and what they hold.
#pragma once

#include "core/world/SpeciesStats.h"
#include "ui/run/TickTimes.h"
#include "ui/widgets/ToolDock.h"

#include <QDockWidget>
#include <QSize>
#include <QString>

#include <functional>

class QLabel;
class QMainWindow;
class QTabWidget;
class QTableWidget;
class TEnv;
class TRegistryEx;
struct TSettingsContext;

// A time or an average as the window prints it: the shortest form with at
// most 15 significant digits in the user's locale, without digit grouping
// (16 / 3 gives "5,33333333333333" in Czech).
QString GeneralFormat(double value);

class TDebugForm : public TToolDock {
    Q_OBJECT
public:
    // The rows of the two tables.
    enum TFoodRow { FoodTotal, FoodInEnv, FoodInOrgs };
    enum TTimeRow { TimeTotal, TimeStep, TimeDraw, TimeOther };
    // The columns of the species page; its rows are the species in list order.
    enum TSpeciesColumn {
        SpeciesName,
        SpeciesCount,
        SpeciesBirths,
        SpeciesDeathsFirst, // one column per cause of death, in TDeathCause order
        SpeciesMeanMass = SpeciesDeathsFirst + DeathCauseCount,
        SpeciesMeanEnergy,
        SpeciesMeanVacuole,
        SpeciesMoves,
        SpeciesEmissions,
        SpeciesTime,
        SpeciesColumns
    };

    // Reads `env`, which outlives the window.
    explicit TDebugForm(const TEnv& env, QWidget* parent = nullptr);
    ~TDebugForm() override;

    // Called before the window reads the world outside a tick (it is shown
    // or resized, a tooltip, an export): waits for a step running beside the
    // drawing, so the world is this thread's until the handler returns.
    // Unset: the world is never stepped beside (a window without a runner).
    std::function<void()> WaitForWorld;

    // Its settings keys ("DebugForm.*"): the place and docking (it keeps its own size) and the
    // page shown.
    void LoadSettings(TRegistryEx& reg, const TSettingsContext& context);
    void StoreSettings(TRegistryEx& reg, const QMainWindow* main) const;

    // Rewrites every value cell and both memory labels, and the species page
    // while it is the one shown; does nothing while the window is hidden.
    void RefreshInfo();
    // Keeps the timings of the last tick and shows them (with the rest).
    void ShowTimes(const TTickTimes& times);

    QTabWidget* PageControl;
    QTableWidget* FoodView;
    QTableWidget* TimesView;
    QLabel* CountLabel;
    QLabel* SizeLabel;
    QTableWidget* SpeciesView;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void RefreshSpecies();
    // The client's minimum size after the columns changed.
    void FitClient();
    // The species page's least column widths: the headers, the widest usual
    // figures and the names of the species loaded.
    void ReserveSpeciesColumns();
    // The window's first size: what its pages need, wide and high enough for
    // the species page to show every column and up to a dozen species whole,
    // as far as the primary screen allows.
    QSize DefaultSize(const TSettingsContext& context);
    const TEnv& Env;
    TTickTimes Times;
};
