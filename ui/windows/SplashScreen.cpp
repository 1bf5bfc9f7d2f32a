/*
 * Shows a frameless window of fixed size with a picture and one line of progress text over it. The
 * constructor lays out both, and ShowProgress then changes the text for each report, fits and
 * centres the label and paints at once.
 */
#include "ui/windows/SplashScreen.h"

#include "ui/widgets/Appearance.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int ClientWidth = 400;
constexpr int ClientHeight = 240;
constexpr int LabelLeft = 176;
constexpr int LabelTop = 216;
} // namespace

TSplashScreen::TSplashScreen(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("SplashScreen");
    setFont(QFont("Tahoma", 8));
    setFixedSize(ClientWidth, ClientHeight);

    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Box);
    panel->setLineWidth(1);
    panel->setGeometry(0, 0, ClientWidth, ClientHeight);
    auto* picture = new QLabel(panel);
    picture->setPixmap(QPixmap(":/splash.png"));
    picture->setGeometry(0, 0, ClientWidth, ClientHeight);

    ProgressLabel = new QLabel(QString::fromUtf8("Inicializuji..."), panel);
    ProgressLabel->setObjectName("ProgressLabel");
    ProgressLabel->setAlignment(Qt::AlignCenter);
    QPalette palette = ProgressLabel->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    ProgressLabel->setPalette(palette);
    ProgressLabel->setAttribute(Qt::WA_TranslucentBackground);
    // A starting place; ShowProgress centres the label from its first call on.
    ProgressLabel->move(LabelLeft, LabelTop);
    ProgressLabel->adjustSize();

    UseFallbackFont(this);
}

void TSplashScreen::ShowProgress(TEnv*, const std::string& fileName) {
    if (fileName.empty())
        ProgressLabel->setText(QString::fromUtf8("Připravuji prostředí aplikace..."));
    else
        ProgressLabel->setText(QString::fromUtf8("Načítám ") + QString::fromStdString(fileName) +
                               QStringLiteral("..."));
    // The label must take the width of its new text before it is centred: a text 100 pixels wide
    // starts at (400 - 100) / 2 = 150.
    ProgressLabel->adjustSize();
    ProgressLabel->move((ClientWidth - ProgressLabel->width()) / 2, LabelTop);
    // repaint draws immediately, where update would wait for the event loop.
    repaint();
}
