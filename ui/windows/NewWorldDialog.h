// TNewForm: the dialog "Nový" that asks for the size of a new environment.
// It is made once and reused, so it offers the values last entered.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class TUpDown;

class TNewForm : public QDialog {
    Q_OBJECT
public:
    explicit TNewForm(QWidget* parent = nullptr);

    QLineEdit* WidthEdit;
    TUpDown* WidthUpDown;
    QLineEdit* HeightEdit;
    TUpDown* HeightUpDown;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

protected:
    void showEvent(QShowEvent* event) override;
};

// The new-environment dialog, made at start-up.
extern TNewForm* NewForm;
