/*
 * Builds the options dialog and moves values between its controls, the host's world and a few
 * settings kept outside the world. LoadControls fills the controls and StoreOptions writes them
 * back; the dialog calls neither itself, so its opener does so before showing it and after it is
 * confirmed. The gamma slider is the exception: each move goes through GammaBarChange and
 * ApplyGamma straight into the world. showEvent therefore remembers the gamma in SavedGamma, and
 * done puts it back unless the dialog was accepted.
 */
#include "ui/windows/OptionsDialog.h"

#include "ui/run/SimulationRunner.h"

#include "core/plugin/CallWatchdog.h"
#include "core/world/Env.h"
#include "ui/settings/Prefs.h"
#include "ui/settings/ReloadSpeciesSetting.h"
#include "ui/settings/SpeciesSandboxSetting.h"
#include "ui/widgets/Appearance.h"
#include "ui/widgets/DialogButtons.h"
#include "ui/widgets/UpDown.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

QString U(const char* text) {
    return QString::fromUtf8(text);
}

constexpr int ClientWidth = 312;
constexpr int ClientHeight = 276;

} // namespace

// The host may be null as far as showing and the gamma preview go, which check for it;
// LoadControls and StoreOptions need a real one.
TOptionsForm::TOptionsForm(IOptionsHost* host, QWidget* parent) : QDialog(parent), Host(host) {
    setObjectName("OptionsForm");
    setWindowTitle(U("Možnosti"));
    setFont(QFont("Tahoma", 8));
    setModal(true);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName("PageControl");

    // Simulace.
    auto* simulation = new QWidget;
    FuzzyAttackGroup = new QGroupBox(U("Při útoku silnější organismus "), simulation);
    FuzzyAttackGroup->setObjectName("FuzzyAttackGroup");
    FuzzyAttackButtons = new QButtonGroup(this);
    auto* attack = new QVBoxLayout(FuzzyAttackGroup);
    const char* items[2] = {"&vždy vítězí", "&má větší pravěpodobnost vítězství"};
    // The button ids equal the array indexes, so the group's checkedId can be used directly as an
    // index into FuzzyAttackItems.
    for (int i = 0; i < 2; ++i) {
        FuzzyAttackItems[i] = new QRadioButton(U(items[i]), FuzzyAttackGroup);
        FuzzyAttackButtons->addButton(FuzzyAttackItems[i], i);
        attack->addWidget(FuzzyAttackItems[i]);
    }
    auto* energyLabel = new QLabel(U("&Spotřeba organismu za 1 krok simulace:"), simulation);
    EnergyPerStepEdit = new QLineEdit(simulation);
    EnergyPerStepEdit->setObjectName("EnergyPerStepEdit");
    EnergyPerStepEdit->setFixedWidth(40);
    EnergyPerStepUpDown = new TUpDown(0, 10, 0, simulation);
    EnergyPerStepUpDown->setObjectName("EnergyPerStepUpDown");
    EnergyPerStepUpDown->Associate(EnergyPerStepEdit);
    energyLabel->setBuddy(EnergyPerStepEdit);
    DistributeEnergyCheck =
        new QCheckBox(U("Spotřebovanou energii opět &distribuovat po prostředí"), simulation);
    DistributeEnergyCheck->setObjectName("DistributeEnergyCheck");
    ChemGoAwayCheck = new QCheckBox(U("&Chemikálie vyprchávají"), simulation);
    ChemGoAwayCheck->setObjectName("ChemGoAwayCheck");
    auto* energyRow = new QHBoxLayout;
    energyRow->setSpacing(0);
    energyRow->addWidget(energyLabel);
    energyRow->addSpacing(6);
    energyRow->addWidget(EnergyPerStepEdit);
    energyRow->addWidget(EnergyPerStepUpDown);
    energyRow->addStretch();
    auto* simulationLayout = new QVBoxLayout(simulation);
    simulationLayout->addWidget(FuzzyAttackGroup);
    simulationLayout->addLayout(energyRow);
    simulationLayout->addWidget(DistributeEnergyCheck);
    simulationLayout->addWidget(ChemGoAwayCheck);
    simulationLayout->addStretch();
    // The page was made without a parent; addTab hands it to the tab widget, which then owns it
    // together with all its controls.
    PageControl->addTab(simulation, U("Simulace"));

    // Různé.
    auto* various = new QWidget;
    auto* display = new QGroupBox(U("Zobrazení"), various);
    auto* gammaCaption = new QLabel(U("&Gamma potravy:"), display);
    GammaBar = new QSlider(Qt::Horizontal, display);
    GammaBar->setObjectName("GammaBar");
    // A slider holds whole numbers, so it counts tenths of the gamma: 5 to 20 stand for 0.5 to
    // 2.0, and the start value 10 for 1.0.
    GammaBar->setRange(5, 20);
    GammaBar->setValue(10);
    GammaBar->setTickInterval(1);
    GammaBar->setSingleStep(1);
    GammaBar->setPageStep(1);
    GammaBar->setTickPosition(QSlider::TicksBelow);
    gammaCaption->setBuddy(GammaBar);
    GammaLabel = new QLabel(U("1,0"), display);
    GammaLabel->setObjectName("GammaLabel");
    GammaLabel->setMinimumWidth(24);
    auto* grid = new QGridLayout(display);
    grid->addWidget(gammaCaption, 0, 0, 1, 3);
    grid->addWidget(GammaBar, 1, 0, 1, 2);
    grid->addWidget(GammaLabel, 1, 2);
    grid->addWidget(new QLabel(U("0,5"), display), 2, 0, Qt::AlignLeft);
    grid->addWidget(new QLabel(U("2,0"), display), 2, 1, Qt::AlignRight);
    auto* saving = new QGroupBox(U("Ukládání souborů"), various);
    CompressENVFilesCheck = new QCheckBox(U("&Komprimovat ukládané soubory"), saving);
    CompressENVFilesCheck->setObjectName("CompressENVFilesCheck");
    auto* savingLayout = new QVBoxLayout(saving);
    savingLayout->addWidget(CompressENVFilesCheck);
    auto* limitLabel = new QLabel(U("&Limit volání modulu druhu (s, 0 = bez limitu):"), various);
    CallTimeoutEdit = new QLineEdit(various);
    CallTimeoutEdit->setObjectName("CallTimeoutEdit");
    CallTimeoutEdit->setFixedWidth(40);
    CallTimeoutUpDown = new TUpDown(0, MaxCallTimeoutSeconds, 0, various);
    CallTimeoutUpDown->setObjectName("CallTimeoutUpDown");
    CallTimeoutUpDown->Associate(CallTimeoutEdit);
    limitLabel->setBuddy(CallTimeoutEdit);
    limitLabel->setWordWrap(true); // two lines where the font runs wide
    auto* limitRow = new QHBoxLayout;
    limitRow->setSpacing(0);
    limitRow->addWidget(limitLabel, 1);
    limitRow->addSpacing(6);
    limitRow->addWidget(CallTimeoutEdit);
    limitRow->addWidget(CallTimeoutUpDown);
    SpeciesSandboxCheck = new QCheckBox(U("Zabezpečení druhů"), various);
    SpeciesSandboxCheck->setObjectName("SpeciesSandboxCheck");
    SpeciesSandboxCheck->setToolTip(
        U("Kód druhů nesmí spouštět procesy, posílat signály, nastavovat časovače, otevírat "
          "síťová spojení ani sahat na soubory mimo své složky. Změna platí od příštího "
          "spuštění."));
    ReloadSpeciesCheck = new QCheckBox(U("Načítat změněné druhy automaticky"), various);
    ReloadSpeciesCheck->setObjectName("ReloadSpeciesCheck");
    ReloadSpeciesCheck->setToolTip(
        U("Knihovnu druhu přeloženou za běhu načte mezi dvěma kroky, jakmile je celá; jinak "
          "ji načte příkaz Simulace > Znovu načíst změněné druhy."));
    auto* variousLayout = new QVBoxLayout(various);
    variousLayout->addWidget(display);
    variousLayout->addWidget(saving);
    variousLayout->addLayout(limitRow);
    variousLayout->addWidget(SpeciesSandboxCheck);
    variousLayout->addWidget(ReloadSpeciesCheck);
    variousLayout->addStretch();
    PageControl->addTab(various, U("Různé"));

    QHBoxLayout* buttons = MakeOkCancelRow(this, OKBtn, CancelBtn);
    // Connected only after the slider got its range and first value, so building the dialog does
    // not write a gamma of 1.0 into the host's world.
    connect(GammaBar, &QSlider::valueChanged, this, &TOptionsForm::GammaBarChange);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(PageControl);
    layout->addLayout(buttons);
    // The size the dialog was drawn at is where it starts; its texts may
    // need more (other fonts, larger fonts), never less.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    // Comes before the resize, so that sizeHint measures the texts in the font the dialog ends up
    // with.
    UseFallbackFont(this);
    resize(sizeHint().expandedTo(QSize(ClientWidth, ClientHeight)));
}

int TOptionsForm::FuzzyAttackIndex() const {
    return FuzzyAttackButtons->checkedId();
}

// Any index but 0 and 1 clears the choice, after which FuzzyAttackIndex gives -1.
void TOptionsForm::SetFuzzyAttackIndex(int index) {
    if (index == 0 || index == 1) {
        FuzzyAttackItems[index]->setChecked(true);
        return;
    }
    // No choice: an exclusive group cannot uncheck its last button itself.
    FuzzyAttackButtons->setExclusive(false);
    for (QRadioButton* item : FuzzyAttackItems)
        item->setChecked(false);
    // Made exclusive again, or the next click could leave both items chosen.
    FuzzyAttackButtons->setExclusive(true);
}

void TOptionsForm::LoadControls() {
    const TSimOptions& options = Host->World().Options();
    SetFuzzyAttackIndex(options.FuzzyAttack ? 1 : 0);
    // The spin control holds a 16-bit position.
    EnergyPerStepUpDown->SetPosition(int16_t(options.EnergyPerStep & 0xFFFF));
    DistributeEnergyCheck->setChecked(options.DistributeEnergy);
    ChemGoAwayCheck->setChecked(options.ChemGoAway);
    // Rounded rather than cut: 0.7 as a float is slightly less than 0.7, so ten times it is just
    // under 7 and a plain conversion would give 6.
    GammaBar->setValue(int(std::nearbyint(double(options.FoodGamma) * 10.0)));
    CompressENVFilesCheck->setChecked(options.CompressENVFiles);
    // The limit is kept in milliseconds and shown in whole seconds, so 2500 shows as 2;
    // StoreOptions multiplies by 1000 again. Zero, meaning no limit, stays zero both ways.
    CallTimeoutUpDown->SetPosition(int16_t(PluginCallTimeout() / 1000));
    SpeciesSandboxCheck->setChecked(SpeciesSandboxSetting());
    ReloadSpeciesCheck->setChecked(ReloadSpeciesSetting());
}

// Starts from a copy of the world's present options, so that a field without a control here keeps
// its value. With no attack item chosen the index is -1, neither test holds and FuzzyAttack stays
// as it was too.
void TOptionsForm::StoreOptions() {
    TSimOptions options = Host->World().Options();
    if (FuzzyAttackIndex() == 0) options.FuzzyAttack = false;
    if (FuzzyAttackIndex() == 1) options.FuzzyAttack = true;
    options.EnergyPerStep = EnergyPerStepUpDown->Position();
    options.DistributeEnergy = DistributeEnergyCheck->isChecked();
    options.ChemGoAway = ChemGoAwayCheck->isChecked();
    options.FoodGamma = float(GammaBar->value() / 10.0);
    options.CompressENVFiles = CompressENVFilesCheck->isChecked();
    Host->World().ApplyOptions(options);
    // The last three values are not part of the world's options and go to their own setters.
    SetPluginCallTimeout(CallTimeoutUpDown->Position() * 1000);
    SetSpeciesSandboxSetting(SpeciesSandboxCheck->isChecked());
    SetReloadSpeciesSetting(ReloadSpeciesCheck->isChecked());
}

void TOptionsForm::GammaBarChange() {
    const int p = GammaBar->value();
    // The quotient and remainder give the two digits: 7 prints as "0,7" and 15 as "1,5". The comma
    // is fixed and does not follow the locale.
    GammaLabel->setText(QString::number(p / 10) + QLatin1Char(',') + QString::number(p % 10));
    ApplyGamma(float(p / 10.0));
}

// Changes the gamma alone: it reads the world's options afresh, so edits still waiting in the
// other controls are not applied by a slider move.
void TOptionsForm::ApplyGamma(float gamma) {
    if (!Host) return;
    // Held until the function returns, so reading, changing and applying the options and the
    // redraw all happen under one hold.
    const TWorldHold hold(Host->Runner());
    TSimOptions options = Host->World().Options();
    options.FoodGamma = gamma;
    Host->World().ApplyOptions(options);
    Host->RedrawView();
}

void TOptionsForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    GammaBarChange();
    PageControl->setCurrentIndex(0);
    const int chosen = FuzzyAttackIndex();
    // With nothing chosen the index is -1, and the first item takes the focus.
    FuzzyAttackItems[chosen == 1 ? 1 : 0]->setFocus();
    // Taken at each showing, because the dialog is reused and the slider overwrites the world's
    // own value from here on.
    if (Host) SavedGamma = Host->World().Options().FoodGamma;
}

// Both accept and reject end in done, so this one override covers every way of closing. The gamma
// is put back before the base class hides the dialog and reports the result.
void TOptionsForm::done(int result) {
    if (result != QDialog::Accepted) {
        ApplyGamma(SavedGamma);
    }
    QDialog::done(result);
}

TOptionsForm::~TOptionsForm() = default;
