// TNewForm: the dialog "Nový" that asks for the size of a new environment.
// It is made once and reused, so it offers the values last entered.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class TRegistryEx;
class TUpDown;

class TNewForm : public QDialog {
    Q_OBJECT
public:
    explicit TNewForm(QWidget* parent = nullptr);

    // Its settings keys: the size last entered.
    void LoadSettings(TRegistryEx& reg);
    void StoreSettings(TRegistryEx& reg) const;

    QLineEdit* WidthEdit;
    TUpDown* WidthUpDown;
    QLineEdit* HeightEdit;
    TUpDown* HeightUpDown;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

protected:
    void showEvent(QShowEvent* event) override;
};
