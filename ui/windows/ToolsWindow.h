// TToolsForm: the tool window "Nástroje". Its five exclusive buttons choose
// the mouse tool of the main window's view; one page per tool holds that
// tool's options. The window edits the tool options model and shows it: a
// change of a control goes into the model, a change of the model (the
// dropper, the settings) comes back into the controls. It lists the values
// of the selected organism. It writes nothing outside its own controls.
#pragma once

#include "ui/widgets/ToolDock.h"

#include <QDockWidget>
#include <QStringList>

class QButtonGroup;
class QCheckBox;
class QFrame;
class QLineEdit;
class QListWidget;
class QMainWindow;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class QTableWidget;
class TEnv;
class TOrgSelection;
class TRegistryEx;
class TToolOptionsModel;
class TUpDown;
struct TSettingsContext;

class TToolsForm : public TToolDock {
    Q_OBJECT
public:
    // The usual width; fonts that need more widen the window (FitWidthToPages).
    static constexpr int FixedWidth = 159;
    static constexpr int SmallButtonHeight = 18; // the buttons "0", "128", "255"
    static constexpr int MinHeight = 224;
    static constexpr int InitialHeight = 271;
    static constexpr int PropertyRows = 8;
    static constexpr int MemoryRows = 256;
    static constexpr int ItemHeight = 16; // rows of the two species lists

    // Makes the window (FormCreate): both species lists from the world's
    // species, the property list with its 264 rows, the controls showing
    // `options`. `env`, `options` and `selection` must outlive the window.
    TToolsForm(const TEnv& env, TToolOptionsModel& options, TOrgSelection& selection,
               QWidget* parent);

    void UpdateOrgProperties();
    // Makes the tool whose button is down the current tool and shows its page.
    void ApplyTool();
    void UpdateValuePanel();
    void UpdateEditKind();
    // Presses the button of tool 0..4; any other number presses none.
    void PressToolButton(int tool);
    // The tool whose button is down; -1 when none is.
    int DownTool() const;
    // Selects in OrgsList the entry whose text equals `name` without regard
    // to case; nothing is selected when none does. The species to add is kept.
    void SelectSpecies(const QString& name);
    // The names of the checked entries of OrgsToKillList.
    QStringList CheckedSpecies() const;
    // Species appended to the world since the lists were made (a library
    // found in a species folder while the window runs) join both lists.
    // Reads the world: call with it held.
    void AddNewSpecies();
    // Marks the species whose library (by path) is in `deleted` (running on
    // the loaded one), `rebuilt` (a new build not yet loaded) or `refused`
    // (its last rebuild was not loaded; it runs on the one before), the first
    // that holds, in both lists: a short note after the name and the reason
    // in its tooltip; the others lose theirs. Reads no world.
    void MarkSpeciesLibraries(const QStringList& rebuilt, const QStringList& deleted,
                              const QStringList& refused);
    // The note OrgsList shows after the species `name`; empty: none.
    QString SpeciesNote(const QString& name) const;

    // Handlers.
    void SelectBtnClick() { ApplyTool(); }
    void AddOrgBtnClick() { ApplyTool(); }
    void EditMapBtnClick() { ApplyTool(); }
    void DropperBtnClick() { ApplyTool(); }
    void MassKillBtnClick() { ApplyTool(); }
    void OrgsListClick();
    void EditKindGroupClick() { UpdateEditKind(); }
    void Value0BtnClick();
    void Value128BtnClick();
    void Value255BtnClick();
    void ValueUpDownChanging() { UpdateValuePanel(); }
    void SelectAllBtnClick();
    void SelectNoneBtnClick();
    // The edit kind chosen in EditKindGroup: 0 add, 1 take away, 2 set, 3 random.
    int EditKind() const;
    void SetEditKind(int kind);

    // Its place and options from the settings keys "ToolsForm.*", and back
    // (ToolsWindowSettings.cpp).
    void LoadSettings(TRegistryEx& reg, const TSettingsContext& context);
    void StoreSettings(TRegistryEx& reg, const QMainWindow* main) const;

    // --- Controls ---
    QToolButton *SelectBtn, *AddOrgBtn, *EditMapBtn, *DropperBtn, *MassKillBtn;
    QButtonGroup* ToolGroup;
    QStackedWidget* Notebook;
    QTableWidget* OrgPropertiesView;
    QListWidget* OrgsList;
    QRadioButton* EditKindButtons[4];
    QButtonGroup* EditKindGroup;
    QToolButton *RoundBrushBtn, *SquareBrushBtn, *SprayBrushBtn;
    QLineEdit* SizeEdit;
    TUpDown* SizeUpDown;
    QFrame* ValuePanel;
    QLineEdit* ValueEdit;
    TUpDown* ValueUpDown;
    QPushButton *Value0Btn, *Value128Btn, *Value255Btn;
    QToolButton *KillRoundBtn, *KillSquareBtn;
    QLineEdit* KillSizeEdit;
    TUpDown* KillSizeUpDown;
    QListWidget* OrgsToKillList;
    QPushButton *SelectAllBtn, *SelectNoneBtn;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* MakeSelectPage();
    QWidget* MakeAddOrgPage();
    QWidget* MakeEditMapPage();
    QWidget* MakeDropperPage();
    QWidget* MakeMassKillPage();
    // The width every page needs in the font finally used, at least FixedWidth.
    void FitWidthToPages();
    QToolButton* MakeToolButton(const char* name, const char* hint, const QIcon& icon, int tool);
    // The options as the controls give them, into the model.
    void TakeControls();
    // The model's options into the controls.
    void ShowOptions();
    void ShowToolPage();

    const TEnv& Env;
    TToolOptionsModel& Options;
    TOrgSelection& Selection;
    bool Showing = false; // ShowOptions is writing the controls
    // MarkSpeciesLibraries' last, for the species appended after it.
    QStringList MarkedRebuilt, MarkedDeleted, MarkedRefused;
};
