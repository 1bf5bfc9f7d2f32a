/*
 * Keeps a clamped position and the text of a line edit in step. Store is the one place that
 * changes Pos after construction; arrows and keys reach it through Step and SetPosition, typed
 * text through EditChanged. Writing is true while the control sets the text itself, so that
 * EditChanged does not take this for typing.
 */
#include "ui/widgets/UpDown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

TUpDown::TUpDown(int min, int max, int position, QWidget* parent)
    : QWidget(parent), MinValue(min), MaxValue(max), Pos(std::clamp(position, min, max)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    UpButton = new QToolButton(this);
    DownButton = new QToolButton(this);
    UpButton->setArrowType(Qt::UpArrow);
    DownButton->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {UpButton, DownButton}) {
        b->setAutoRepeat(true);
        // Clicking an arrow leaves the focus in the edit, so it does not end the typing there.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(16, 11);
        layout->addWidget(b);
    }
    connect(UpButton, &QToolButton::clicked, this, [this] { Step(1); });
    connect(DownButton, &QToolButton::clicked, this, [this] { Step(-1); });
    setFixedSize(16, 22);
}

void TUpDown::Associate(QLineEdit* edit) {
    Edit = edit;
    Edit->installEventFilter(this);
    connect(Edit, &QLineEdit::textChanged, this, &TUpDown::EditChanged);
    connect(Edit, &QLineEdit::editingFinished, this, &TUpDown::ShowPosition);
    // Pos stays the same here, so only the text is written and PositionChanged is not emitted.
    SetPosition(Pos);
}

// Returns false and leaves value untouched for "", "-" or "1a"; " -7 " gives -7.
bool TUpDown::ReadInteger(const QString& text, int& value) {
    QString t = text.trimmed();
    if (t.isEmpty()) return false;
    qsizetype i = (t[0] == u'+' || t[0] == u'-') ? 1 : 0;
    if (i == t.size()) return false;
    for (qsizetype k = i; k < t.size(); ++k)
        if (t[k] < u'0' || t[k] > u'9') return false;
    bool ok = false;
    value = t.toInt(&ok, 10);
    // Only a sign and digits get this far, so a failed conversion can only mean overflow. The
    // extreme value is then clamped by Store.
    if (!ok) {
        // Too long for 32 bits: as far out of range as it goes.
        value = t[0] == u'-' ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
    return true;
}

void TUpDown::Store(int position) {
    position = std::clamp(position, MinValue, MaxValue);
    // Typing "07" at position 7 ends here without a signal.
    if (position == Pos) return;
    Pos = position;
    emit PositionChanged(Pos);
}

void TUpDown::SetPosition(int position) {
    Store(position);
    // Written even when the position did not change, so that a step at a limit still replaces text
    // that was typed and not accepted.
    if (Edit) {
        Writing = true;
        Edit->setText(QString::number(Pos));
        Writing = false;
    }
}

void TUpDown::ShowPosition() {
    // Equal text is not set again, since setText would move the text cursor to the end.
    if (!Edit || Edit->text() == QString::number(Pos)) return;
    Writing = true;
    Edit->setText(QString::number(Pos));
    Writing = false;
}

void TUpDown::Step(int delta) {
    SetPosition(Pos + delta);
    // Emitted also at a limit, where Store has nothing to change and PositionChanged stays silent.
    emit Clicked(Pos);
}

void TUpDown::EditChanged(const QString& text) {
    if (Writing) return;
    int value = 0;
    if (ReadInteger(text, value)) Store(value);
}

bool TUpDown::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit && event->type() == QEvent::FocusOut) ShowPosition();
    if (watched == Edit && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            Step(key->key() == Qt::Key_Up ? 1 : -1);
            // The key is used up here and does not reach the edit.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TUpDown::hideEvent(QHideEvent* event) {
    ShowPosition();
    QWidget::hideEvent(event);
}
