// The "OK" / "Storno" row at the foot of the program's dialogs.
#pragma once

class QDialog;
class QHBoxLayout;
class QPushButton;

// Makes the two buttons of `dialog` (named OKBtn and CancelBtn, OK the
// default), wires them to accept and reject, and returns them right-aligned
// in a row for the dialog's layout.
QHBoxLayout* MakeOkCancelRow(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel);
