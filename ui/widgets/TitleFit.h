// Dialogs wide enough for their titles: a window manager cuts a title that
// does not fit beside the title bar's icon and buttons ("Spusti… kroků"), and
// Qt sizes a dialog by its contents alone.
#pragma once

#include <QObject>

class QWidget;

// The least width of `window` for its whole title: the title in the bold
// window font, plus room for the icon and three buttons of a title bar as
// high as that font's lines. Grows with the font (and so with the dpi).
int TitleFitWidth(const QWidget& window);

// Installed on the application: every dialog that is about to show is made
// at least TitleFitWidth wide (a fixed-size one keeps its height).
class TTitleFit : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
