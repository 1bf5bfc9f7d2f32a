/*
 * Builds the dialog that asks for the width and height of a new environment, each from 1 to 256.
 * One helper makes both fields, pairing an edit with an up-down control. Loading and storing the
 * settings go through the up-down controls, not through the edits' text.
 */
#include "ui/windows/NewWorldDialog.h"

#include "ui/settings/IniStore.h"
#include "ui/settings/WindowPlace.h"
#include "ui/widgets/Appearance.h"
#include "ui/widgets/DialogButtons.h"
#include "ui/widgets/UpDown.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
constexpr int MinSize = 1;
constexpr int MaxSize = 256;
} // namespace

TNewForm::TNewForm(QWidget* parent) : QDialog(parent) {
    setObjectName("NewForm");
    setWindowTitle(QString::fromUtf8("Nový"));
    setFont(QFont("Tahoma", 8));

    auto* group = new QGroupBox(QString::fromUtf8("Rozměry nového prostředí"), this);
    auto* grid = new QGridLayout(group);
    // `edit` and `upDown` are references to the caller's members, so each call also sets the two
    // pointers that the other methods use.
    auto addField = [&](int row, const char* caption, const char* editName, const char* upDownName,
                        QLineEdit*& edit, TUpDown*& upDown) {
        auto* label = new QLabel(QString::fromUtf8(caption), group);
        edit = new QLineEdit(QString::number(MaxSize), group);
        edit->setObjectName(editName);
        edit->setFixedWidth(60);
        upDown = new TUpDown(MinSize, MaxSize, MaxSize, group);
        upDown->setObjectName(upDownName);
        upDown->Associate(edit);
        // The buddy makes the caption's mnemonic work: Alt+K moves to the width and Alt+V to the
        // height.
        label->setBuddy(edit);
        auto* pair = new QHBoxLayout;
        pair->setSpacing(0);
        pair->addWidget(edit);
        pair->addWidget(upDown);
        pair->addStretch();
        grid->addWidget(label, row, 0);
        grid->addLayout(pair, row, 1);
    };
    addField(0, "Šíř&ka:", "WidthEdit", "WidthUpDown", WidthEdit, WidthUpDown);
    addField(1, "&Výška:", "HeightEdit", "HeightUpDown", HeightEdit, HeightUpDown);

    QHBoxLayout* buttons = MakeOkCancelRow(this, OKBtn, CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    // The dialog keeps exactly the size its contents need and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    UseFallbackFont(this);
}

void TNewForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (QScreen* screen = this->screen()) {
        QRect area = screen->availableGeometry();
        // Centred at each showing, within the area left free by task bars. A dialog of 300 x 160
        // in an area of 1920 x 1040 at 0, 0 goes to 959 - 149 = 810 and 519 - 79 = 440.
        move(area.center() - rect().center());
    }
    WidthEdit->setFocus();
    // With the old number selected, typing replaces it at once.
    WidthEdit->selectAll();
}

void TNewForm::LoadSettings(TRegistryEx& reg) {
    // The default of 256 repeats MaxSize as a plain number, so a change of the limit has to be
    // made here as well.
    WidthUpDown->SetPosition(reg.ReadIntegerDef("NewForm.WidthUpDown.Position", 256));
    HeightUpDown->SetPosition(reg.ReadIntegerDef("NewForm.HeightUpDown.Position", 256));
}

void TNewForm::StoreSettings(TRegistryEx& reg) const {
    reg.WriteInteger("NewForm.WidthUpDown.Position", SpinValue(WidthUpDown));
    reg.WriteInteger("NewForm.HeightUpDown.Position", SpinValue(HeightUpDown));
}
