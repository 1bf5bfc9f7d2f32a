// Message boxes that show their text as it is. Texts that hold names from
// files and species libraries must never be read as rich text, where a
// name like "<b>X" or "<img src=...>" would be rendered instead of shown.
#pragma once

#include <QMessageBox>

// Shows a modal box with the text as plain text and returns the button
// pressed. The box stands centred over its parent's window, also while that
// window is not shown yet.
QMessageBox::StandardButton
ShowPlainMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                 QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                 QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
