// TUpDown: a spin control bound to a one-line edit. The position stays in
// Min..Max (no wrap-around); the arrows and the Up/Down keys in the edit move
// it by one and write it into the edit. Text typed into the edit becomes the
// position when it reads as a decimal integer (clamped to the range); any
// other text is ignored and the position keeps its last valid value. While
// the user types, the text stays as typed; once the edit loses the focus, Enter
// is pressed in it or the control is hidden (its dialog closed), the edit shows
// the position again, so it never keeps a value other than the one in use.
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

class TUpDown : public QWidget {
    Q_OBJECT
public:
    TUpDown(int min, int max, int position, QWidget* parent = nullptr);

    // Binds the edit: it shows the position from now on.
    void Associate(QLineEdit* edit);
    QLineEdit* Associated() const { return Edit; }

    int Min() const { return MinValue; }
    int Max() const { return MaxValue; }
    int Position() const { return Pos; }
    // Sets the position (clamped) and writes it into the edit.
    void SetPosition(int position);

    // The edit's text as a decimal integer: optional blanks around an
    // optional sign and digits.
    static bool ReadInteger(const QString& text, int& value);

signals:
    // The position changed, by any means.
    void PositionChanged(int position);
    // An arrow button or arrow key moved the position.
    void Clicked(int position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Step(int delta);
    void EditChanged(const QString& text);
    void Store(int position);
    // Writes the position into the edit when the edit shows anything else.
    void ShowPosition();

    int MinValue;
    int MaxValue;
    int Pos;
    QLineEdit* Edit = nullptr;
    QToolButton* UpButton;
    QToolButton* DownButton;
    bool Writing = false;
};
