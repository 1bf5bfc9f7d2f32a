// TToolsForm: the tool window "Nástroje". Its five exclusive buttons choose
// the mouse tool of the main window's view; one page per tool holds that
// tool's options. The window keeps no state beyond its controls: the main
// window reads them when the user works on the view and owns the current
// tool, the species to add and the selected organism.
#pragma once

#include <QDockWidget>

class QButtonGroup;
class QCheckBox;
class QFrame;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class QTableWidget;
class TMainForm;
class TUpDown;

class TToolsForm : public QDockWidget {
    Q_OBJECT
public:
    static constexpr int FixedWidth = 159;
    static constexpr int MinHeight = 224;
    static constexpr int InitialHeight = 271;
    static constexpr int PropertyRows = 8;
    static constexpr int MemoryRows = 256;
    static constexpr int ItemHeight = 16; // rows of the two species lists

    // Makes the window for `main` (FormCreate): both species lists from the
    // environment's species, the property list with its 264 rows. Sets the
    // main window's hooks for the property list and the brush outline.
    explicit TToolsForm(TMainForm* main);
    ~TToolsForm() override;

    void UpdateOrgProperties();
    void ApplyTool();
    void UpdateValuePanel();
    void UpdateEditKind();
    // Presses the button of tool 0..4; any other number presses none.
    void PressToolButton(int tool);
    // The tool whose button is down; -1 when none is.
    int DownTool() const;
    // Selects in OrgsList the entry whose text equals `name` without regard
    // to case; nothing is selected when none does. AddOrgSpecies is kept.
    void SelectSpecies(const QString& name);
    // The names of the checked entries of OrgsToKillList.
    QStringList CheckedSpecies() const;
    // The brush outline of `tool` at `scale`: false for tools without one.
    bool OutlineShape(int tool, int scale, int& half, bool& round) const;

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
    void SizeUpDownClick();
    void SizeUpDown2Click();
    void SelectAllBtnClick();
    void SelectNoneBtnClick();
    // The edit kind chosen in EditKindGroup: 0 add, 1 take away, 2 set, 3 random.
    int EditKind() const;
    void SetEditKind(int kind);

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
    QToolButton *RoundBrushBtn2, *SquareBrushBtn2;
    QLineEdit* SizeEdit2;
    TUpDown* SizeUpDown2;
    QListWidget* OrgsToKillList;
    QPushButton *SelectAllBtn, *SelectNoneBtn;

signals:
    // The user closed the window with its close box; it is only hidden.
    void Closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* MakeSelectPage();
    QWidget* MakeAddOrgPage();
    QWidget* MakeEditMapPage();
    QWidget* MakeDropperPage();
    QWidget* MakeMassKillPage();
    QToolButton* MakeToolButton(const char* name, const char* hint, const QIcon& icon, int tool);
    // Erases and redraws the main window's outline, if shown, so that it
    // follows a change of size.
    void RedrawOutline();

    TMainForm* Main;
};

// The tools window, made at start-up.
extern TToolsForm* ToolsForm;
