/*
 * Derives the light panel colour from the palette's button face and moves a window from Tahoma to
 * a fallback font. DetectLowColor has to run before panels are coloured, because LightPanelColor
 * reads the LowColorDisplay flag it sets.
 */
#include "ui/widgets/Appearance.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFrame>
#include <QScreen>
#include <QStackedWidget>
#include <QWidget>

bool LowColorDisplay = false;

void DetectLowColor() {
    if (QScreen* screen = QGuiApplication::primaryScreen()) LowColorDisplay = screen->depth() < 9;
}

QColor LightPanelColor(const QColor& buttonFace, bool lowColor) {
    if (lowColor) return buttonFace;
    // Channel 192 gives 192 + 31 + 1 = 224; 255 would give 256, hence the limit.
    auto lighter = [](int v) { return std::min(255, v + (255 - v) / 2 + 1); };
    return QColor(lighter(buttonFace.red()), lighter(buttonFace.green()),
                  lighter(buttonFace.blue()));
}

QColor LightPanelColor() {
    return LightPanelColor(QApplication::palette().color(QPalette::Button), LowColorDisplay);
}

void ApplyLightPanelColor(QWidget* control) {
    // The exact class is compared because a cast to QFrame would also accept its subclasses, such
    // as QLabel.
    bool panel = control->metaObject() == &QFrame::staticMetaObject;
    if (!panel && !qobject_cast<QStackedWidget*>(control)) return;
    QPalette palette = control->palette();
    palette.setColor(QPalette::Window, LightPanelColor());
    control->setPalette(palette);
    // A child widget does not paint its Window colour by itself; without this the new palette
    // entry would not show.
    control->setAutoFillBackground(true);
}

void UseFallbackFont(QWidget* form, const QStringList& installedFamilies) {
    if (installedFamilies.contains(QStringLiteral("Tahoma"), Qt::CaseInsensitive)) return;
    const QString fallback = QStringLiteral("MS Sans Serif");
    auto switchFamily = [&](QWidget* w) {
        QFont font = w->font();
        font.setFamily(fallback);
        w->setFont(font);
    };
    // Children whose font follows their parent's change with the form's font.
    switchFamily(form);
    for (QWidget* child : form->findChildren<QWidget*>())
        if (child->testAttribute(Qt::WA_SetFont)) switchFamily(child);
}

void UseFallbackFont(QWidget* form) {
    UseFallbackFont(form, QFontDatabase::families());
}
