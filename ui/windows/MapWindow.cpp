#include "ui/windows/MapWindow.h"

#include "ui/widgets/Appearance.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

namespace {
constexpr int InitialClientHeight = 280;
} // namespace

TMapForm::TMapForm(QWidget* parent) : QDockWidget(parent) {
    setObjectName("MapForm");
    setWindowTitle(QStringLiteral("Mapa"));
    setFont(QFont("Tahoma", 8));
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                QDockWidget::DockWidgetFloatable);

    Client = new QWidget(this);
    TopPanel = new QFrame(Client);
    TopPanel->setObjectName("TopPanel");
    auto* row = new QHBoxLayout(TopPanel);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(2);
    auto* label = new QLabel(QString::fromUtf8("Barvy organismů:"), TopPanel);
    OwnColorRadio = new QRadioButton(QString::fromUtf8("vlastní"), TopPanel);
    OwnColorRadio->setObjectName("OwnColorRadio");
    OwnColorRadio->setChecked(true);
    SpeciesColorRadio = new QRadioButton(QString::fromUtf8("podle druhu"), TopPanel);
    SpeciesColorRadio->setObjectName("SpeciesColorRadio");
    row->addWidget(label);
    row->addWidget(OwnColorRadio);
    row->addWidget(SpeciesColorRadio);
    row->addStretch();
    for (QRadioButton* radio : {OwnColorRadio, SpeciesColorRadio})
        connect(radio, &QRadioButton::clicked, this, &TMapForm::ColorRadioClicked);

    MapPanel = new QFrame(Client);
    MapPanel->setObjectName("MapPanel");
    MapPanel->setFrameShape(QFrame::Box);
    MapPanel->setLineWidth(1);

    setWidget(Client);
    SetClientHeight(InitialClientHeight);
    UseFallbackFont(this);
}

void TMapForm::AdoptMap(QWidget* paintBox) {
    paintBox->setParent(MapPanel);
    QRect inner = MapPanel->contentsRect();
    paintBox->move(inner.topLeft());
    paintBox->show();
}

void TMapForm::SetClientHeight(int height) {
    Client->setFixedSize(ClientWidth, height);
    TopPanel->setGeometry(0, 0, ClientWidth, TopPanelHeight);
    MapPanel->setGeometry(0, TopPanelHeight, ClientWidth, height - TopPanelHeight);
    if (isFloating()) adjustSize();
}

int TMapForm::ClientHeight() const {
    return Client->height();
}

void TMapForm::closeEvent(QCloseEvent* event) {
    QDockWidget::closeEvent(event);
    if (event->isAccepted()) emit Closed();
}
