#include "ui/windows/MapWindow.h"

#include "ui/widgets/Appearance.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// The map's size before the first world gives it its own.
constexpr QSize InitialMapSize(256, 256);
// The map panel's box around the map: its line and a pixel of space.
constexpr int MapBorder = 2;
// The strip's height when its texts need no more.
constexpr int TopPanelMinHeight = 20;
} // namespace

TMapForm::TMapForm(QWidget* parent) : TToolDock("MapForm", QStringLiteral("Mapa"), parent) {

    Client = new QWidget(this);
    TopPanel = new QFrame(Client);
    TopPanel->setObjectName("TopPanel");
    TopPanel->setMinimumHeight(TopPanelMinHeight);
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

    // The strip over the map, as high as its texts; the client exactly as
    // large as both need, so a floating window wraps them tight. A font too
    // large for the strip at the map's width widens the window.
    auto* column = new QVBoxLayout(Client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->addWidget(TopPanel);
    column->addWidget(MapPanel, 0, Qt::AlignHCenter);

    setWidget(Client);
    FitMap(InitialMapSize);
    UseFallbackFont(this);
}

void TMapForm::AdoptMap(QWidget* paintBox) {
    paintBox->setParent(MapPanel);
    QRect inner = MapPanel->contentsRect();
    paintBox->move(inner.topLeft());
    paintBox->show();
}

void TMapForm::FitMap(QSize mapSize) {
    MapPanel->setFixedSize(mapSize + QSize(2 * MapBorder, 2 * MapBorder));
    Client->layout()->activate();
    if (isFloating()) adjustSize();
}

int TMapForm::ClientHeight() const {
    return Client->height();
}
