// TOptionsForm: the modal dialog "Možnosti" that edits the six simulation
// options. The food gamma is previewed live in the main window while its
// slider moves and is put back when the dialog is cancelled. Made once at
// start-up and reused.
#pragma once

#include "ui/windows/OptionsHost.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class TUpDown;

class TOptionsForm : public QDialog {
    Q_OBJECT
public:
    explicit TOptionsForm(IOptionsHost* host, QWidget* parent = nullptr);
    ~TOptionsForm() override;

    // Puts the six options, the plug-in call limit and the species sandbox
    // setting into the controls.
    void LoadControls();
    // Stores them from the controls (the dialog was confirmed).
    void StoreOptions();

    // The chosen item of FuzzyAttackGroup: 0, 1, or -1 for none.
    int FuzzyAttackIndex() const;
    void SetFuzzyAttackIndex(int index);

    // Live preview of the bar's gamma: label, the world's FoodGamma, food
    // colours, view.
    void GammaBarChange();

    QTabWidget* PageControl;
    QGroupBox* FuzzyAttackGroup;
    QRadioButton* FuzzyAttackItems[2];
    QLineEdit* EnergyPerStepEdit;
    TUpDown* EnergyPerStepUpDown;
    QCheckBox* DistributeEnergyCheck;
    QCheckBox* ChemGoAwayCheck;
    QSlider* GammaBar;
    QLabel* GammaLabel;
    QCheckBox* CompressENVFilesCheck;
    QLineEdit* CallTimeoutEdit;
    TUpDown* CallTimeoutUpDown;
    // Stored for the next start (SpeciesSandboxSetting.h).
    QCheckBox* SpeciesSandboxCheck;
    QCheckBox* ReloadSpeciesCheck;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    float SavedGamma = 1.0f;

    // Closing with any result but OK (Storno, Esc, the close box) puts the
    // gamma back to SavedGamma.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Gives the world `gamma` as its FoodGamma and redraws the view.
    void ApplyGamma(float gamma);

    IOptionsHost* Host;
    QButtonGroup* FuzzyAttackButtons;
};
