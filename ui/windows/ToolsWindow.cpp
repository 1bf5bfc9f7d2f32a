/*
 * Builds the tools window and keeps its controls in step with a shared options model. A change by
 * the user runs ApplyTool, TakeControls or OrgsListClick, which write to the model through Update;
 * the model's Changed signal runs ShowOptions, which sets the controls from it. The Showing flag
 * and signal blockers stop that second path from feeding the first. The selected organism arrives
 * separately through the selection's Changed signal and fills the table of the first page. Species
 * are appended to two lists whose items carry index, path and tooltip, which the item painting and
 * the library notes rely on.
 */
#include "ui/windows/ToolsWindow.h"

#include "core/world/Env.h"
#include "core/world/Org.h"
#include "render/ViewComposer.h"
#include "render/Viewport.h"
#include "ui/tools/OrgSelection.h"
#include "ui/tools/ToolOptions.h"
#include "ui/widgets/Appearance.h"
#include "ui/widgets/Cursors.h"
#include "ui/widgets/Hint.h"
#include "ui/widgets/UpDown.h"
#include "ui/windows/LoadReport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString U(const char* text) {
    return QString::fromUtf8(text);
}

// The order is tied to UpdateOrgProperties: row 0 takes the species and each later row takes
// values[row - 1], so a new caption needs its value at the matching place.
constexpr const char* PropertyCaptions[TToolsForm::PropertyRows] = {
    "Druh", "Hmotnost", "Ve vakuole", "Energie", "X", "Y", "Věk", "Generace"};

// Item data: the species' index in the environment's SpeciesList.
constexpr int SpeciesIndexRole = Qt::UserRole;
// Item data: the species' library path, its tooltip without a note, and the
// short note drawn after the name (the library rebuilt or deleted; empty: none).
constexpr int SpeciesPathRole = Qt::UserRole + 1;
constexpr int SpeciesTipRole = Qt::UserRole + 2;
constexpr int SpeciesNoteRole = Qt::UserRole + 3;
// Width of the check box drawn in front of an item of the check list.
constexpr int CheckWidth = 16;

// Draws the items of both species lists: the item's background, an 11 x 11
// swatch of the species' colour outlined with the list's pen, and the name at
// x = left + 20, y = top + (16 - h) div 2 - 1 (h the font's character height).
// A font taller than the 16-pixel rows (a higher dpi) makes them taller, the
// name centred in them.
// On the check list a check box stands in front of that rectangle and a click
// on it toggles the item.
class TSpeciesItemDelegate : public QStyledItemDelegate {
public:
    // Used by sizeHint and paint alike, so that the room given to a row and the text placed in it
    // agree. A font 20 pixels high gives 22; one of 13 pixels stays at the 16 of ItemHeight.
    static int RowHeight(const QFontMetrics& metrics) {
        return std::max(int(TToolsForm::ItemHeight), metrics.height() + 2);
    }

    // The environment is kept by reference and read at every paint, so it must outlive the list
    // that owns this delegate.
    TSpeciesItemDelegate(const TEnv& env, bool checkable, QObject* parent)
        : QStyledItemDelegate(parent), Env(env), Checkable(checkable) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(),
                     RowHeight(QFontMetrics(option.font)));
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QRect rect = option.rect;
        const QWidget* list = option.widget;
        const QPalette& palette = option.palette;
        if (Checkable) {
            QStyleOptionButton check;
            check.rect = QRect(rect.left(), rect.top(), CheckWidth, rect.height());
            check.state =
                QStyle::State_Enabled |
                (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On
                                                                       : QStyle::State_Off);
            painter->fillRect(check.rect, palette.color(QPalette::Base));
            list->style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter,
                                         list);
            // Moving the left edge leaves the right edge in place. From here on the painting is
            // the same for both lists, only 16 pixels further right and narrower on the check
            // list.
            rect.setLeft(rect.left() + CheckWidth);
        }
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(rect, palette.color(selected ? QPalette::Highlight : QPalette::Base));
        // The index stored with the item is checked against the present list before use; one
        // outside it leaves the swatch in colour 0 instead of reading past the end.
        const int species = index.data(SpeciesIndexRole).toInt();
        TColor color = 0;
        if (species >= 0 && species < int(Env.SpeciesList.size()))
            color = Env.GetSpeciesColor(species);
        const QColor text = palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        painter->setPen(QPen(text, 1));
        painter->setBrush(QColor::fromRgb(PixelOfColor(color)));
        // drawRect with a 1-pixel pen covers (x, y) to (x + w, y + h): 11 x 11 pixels.
        painter->drawRect(rect.left() + 2, rect.top() + 2, 10, 10);
        const QFontMetrics metrics(option.font);
        // For a 16-pixel row and a font height of 13 this is (16 - 13) / 2 - 1 = 0, the top of the
        // text. drawText wants the baseline, so the ascent is added below.
        const int y = rect.top() + (RowHeight(metrics) - metrics.height()) / 2 - 1;
        painter->setFont(option.font);
        const QString name = index.data(Qt::DisplayRole).toString();
        painter->drawText(QPoint(rect.left() + 20, y + metrics.ascent()), name);
        // The note after the name, dimmed as text of less weight.
        const QString note = index.data(SpeciesNoteRole).toString();
        if (!note.isEmpty()) {
            // On a selected row the note keeps the highlight's text colour, since the disabled
            // colour is meant for the ordinary background.
            painter->setPen(selected ? text : palette.color(QPalette::Disabled, QPalette::Text));
            painter->drawText(QPoint(rect.left() + 20 + metrics.horizontalAdvance(name + ' '),
                                     y + metrics.ascent()),
                              note);
        }
    }

    // Acts only on a left button released over the box, that is within the first 16 pixels of the
    // row; every other event returns false and stays with the view, which selects the row. The
    // base class is not called, so its own handling of check boxes never toggles the item a second
    // time.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        if (!Checkable || event->type() != QEvent::MouseButtonRelease) return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton ||
            mouse->position().x() >= option.rect.left() + CheckWidth)
            return false;
        const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        // Goes through the model so that the list emits itemChanged, which is how TakeControls
        // learns of the click.
        model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        return true;
    }

private:
    const TEnv& Env;
    bool Checkable;
};

// Appends the species of `env` past the list's last item.
void AddSpeciesItems(const TEnv& env, QListWidget* list, bool checkable) {
    // Each species names its library; the libraries that were not loaded
    // follow, over the items and the list's empty part alike.
    const QString report = LoadReportText(env);
    // Set on the list itself, so the report also appears where no item lies under the pointer. As
    // plain text converted to rich text, a path with '<' shows literally and the line breaks
    // survive.
    if (!report.isEmpty()) list->setToolTip(Qt::convertFromPlainText(report));
    // Starting at the present count makes repeated calls harmless: with 3 items and 5 species only
    // numbers 3 and 4 are added. This relies on species being appended to the environment's list
    // and never reordered, as the item's row and its stored index must name the same species.
    for (size_t i = size_t(list->count()); i < env.SpeciesList.size(); ++i) {
        // Giving the list as parent inserts the item at once, so the calls that follow work on an
        // item already in the list and make it emit itemChanged.
        auto* item = new QListWidgetItem(QString::fromUtf8(env.SpeciesList[i]->Name), list);
        item->setData(SpeciesIndexRole, int(i));
        QString tip = QString::fromUtf8(env.SpeciesList[i]->Path);
        if (!report.isEmpty()) tip += "\n\n" + report;
        item->setData(SpeciesPathRole, QString::fromUtf8(env.SpeciesList[i]->Path));
        // Kept apart from the tooltip shown, so that MarkSpeciesLibraries can put a reason in
        // front and later take it away again.
        item->setData(SpeciesTipRole, tip);
        item->setToolTip(Qt::convertFromPlainText(tip));
        if (checkable) item->setCheckState(Qt::Unchecked);
    }
}

QListWidget* MakeSpeciesList(const TEnv& env, const char* name, bool checkable, QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    // Lets the view ask one item for the height of all rows, which holds because RowHeight depends
    // on the font alone and not on the item.
    list->setUniformItemSizes(true);
    // The view does not take ownership of a delegate; it is freed because the list is also its
    // parent.
    list->setItemDelegate(new TSpeciesItemDelegate(env, checkable, list));
    AddSpeciesItems(env, list, checkable);
    return list;
}

QToolButton* MakeShapeButton(const char* name, const char* caption, const char* hint,
                             QButtonGroup* group, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(U(caption));
    SetHint(button, U(hint));
    button->setCheckable(true);
    button->setAutoRaise(true);
    group->addButton(button);
    return button;
}

// The height set here is a first value; FitWidthToPages raises it for the three value buttons when
// the font needs more.
QPushButton* MakeSmallButton(const char* name, const char* caption, QWidget* parent) {
    auto* button = new QPushButton(U(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedHeight(TToolsForm::SmallButtonHeight);
    return button;
}

// The least width that shows `button`'s text whole: the text (without the
// mnemonic '&'), and a radio button's or check box's mark or a push
// button's margins and frame.
int TextWidthOf(const QAbstractButton* button) {
    QString text = button->text();
    // A doubled ampersand prints as one character, so it is parked as a single placeholder before
    // the mnemonic marks are removed. Thus "Vš&echny" is measured as "Všechny", while a real
    // ampersand still takes up room.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    const int textWidth = button->fontMetrics().horizontalAdvance(text) + 2;
    const QStyle* style = button->style();
    if (qobject_cast<const QRadioButton*>(button))
        return textWidth + style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, button) +
               style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, button);
    if (qobject_cast<const QCheckBox*>(button))
        return textWidth + style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button) +
               style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
    // A push button has its margin and frame on both sides, hence twice each; the indicators above
    // stand on one side only.
    return textWidth + 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
           2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
}

} // namespace

// Keeps references to the environment, the options and the selection, so all three must outlive
// the window. The order below matters: the tool buttons come first, then the pages, then the font
// and the widths measured in it, and last the options, which need every control to exist.
TToolsForm::TToolsForm(const TEnv& env, TToolOptionsModel& options, TOrgSelection& selection,
                       QWidget* parent)
    : TToolDock("ToolsForm", U("Nástroje"), parent), Env(env), Options(options),
      Selection(selection) {
    // The tools window's own font size: 11 pixels at 96 dpi, in points so
    // that it grows with the screen's dpi like every other window's text.
    QFont font(QStringLiteral("Tahoma"));
    // 11 x 72 / 96 is 8.25 points, a fraction that setPointSize could not take.
    font.setPointSizeF(11 * 72.0 / 96.0);
    setFont(font);
    setAllowedAreas(Qt::AllDockWidgetAreas);
    setFixedWidth(FixedWidth);
    setMinimumHeight(MinHeight);
    resize(FixedWidth, InitialHeight);

    auto* client = new QWidget(this);
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(2, 0, 2, 2);
    column->setSpacing(2);

    auto* bar = new QToolBar(client);
    bar->setObjectName("ToolBar");
    bar->setIconSize(QSize(16, 16));
    ToolGroup = new QButtonGroup(this);
    ToolGroup->setExclusive(true);
    // The last argument is the button's id in ToolGroup. The same number serves as the tool in the
    // options and as the page in Notebook, so the ids 0 to 4 and the order in which the pages are
    // added must stay alike.
    SelectBtn =
        MakeToolButton("SelectBtn", "Výběr|Umožní vybrat organismus a zobrazit jeho vlastnosti.",
                       QIcon(":/icons/orgs.png"), 0);
    AddOrgBtn = MakeToolButton("AddOrgBtn", "Přidat organismus|Přidá nový organismus do prostředí.",
                               QIcon(":/cursors/addorg.png"), 1);
    EditMapBtn = MakeToolButton("EditMapBtn",
                                "Úpravy prostředí|Upraví rozložení a množství potravy v prostředí.",
                                QIcon(":/cursors/editmap.png"), 2);
    DropperBtn = MakeToolButton("DropperBtn", "Kapátko|Nabere z prostředí hodnotu potravy.",
                                QIcon(":/cursors/dropper.png"), 3);
    MassKillBtn = MakeToolButton("MassKillBtn",
                                 "Zabít organismy|Zabije vybrané druhy organismů v dané oblasti.",
                                 QIcon(":/cursors/masskill.png"), 4);
    for (QToolButton* button : {SelectBtn, AddOrgBtn, EditMapBtn, DropperBtn, MassKillBtn})
        bar->addWidget(button);
    // Pressed before idToggled is connected: ApplyTool would turn a page of Notebook, which does
    // not exist yet.
    AddOrgBtn->setChecked(true);
    connect(SelectBtn, &QToolButton::clicked, this, &TToolsForm::SelectBtnClick);
    connect(AddOrgBtn, &QToolButton::clicked, this, &TToolsForm::AddOrgBtnClick);
    connect(EditMapBtn, &QToolButton::clicked, this, &TToolsForm::EditMapBtnClick);
    connect(DropperBtn, &QToolButton::clicked, this, &TToolsForm::DropperBtnClick);
    connect(MassKillBtn, &QToolButton::clicked, this, &TToolsForm::MassKillBtnClick);
    // A button pressed by the program chooses its tool as well.
    connect(ToolGroup, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        // A change of tool toggles two buttons, the one going up and the one going down; only the
        // second names the new tool.
        if (checked) ApplyTool();
    });
    column->addWidget(bar);

    Notebook = new QStackedWidget(client);
    Notebook->setObjectName("Notebook");
    // Page n belongs to the tool button with id n.
    Notebook->addWidget(MakeSelectPage());
    Notebook->addWidget(MakeAddOrgPage());
    Notebook->addWidget(MakeEditMapPage());
    Notebook->addWidget(MakeDropperPage());
    Notebook->addWidget(MakeMassKillPage());
    // The page of the button pressed above; ShowOptions turns to another one below if the options
    // name another tool.
    Notebook->setCurrentIndex(1);
    column->addWidget(Notebook, 1);
    setWidget(client);

    UseFallbackFont(this);
    OrgPropertiesView->resizeColumnToContents(0); // in the font finally used
    // Must follow the choice of font, since the least widths of the buttons are computed from its
    // metrics.
    FitWidthToPages();

    // Run once by hand, so that the controls start from the options rather than from the defaults
    // given while the pages were built.
    ShowOptions();
    connect(&Options, &TToolOptionsModel::Changed, this, &TToolsForm::ShowOptions);
    connect(&Selection, &TOrgSelection::Changed, this, &TToolsForm::UpdateOrgProperties);
}

// Works in three steps that depend on each other: the buttons get heights and least widths that
// suit the font, the layouts drop the sizes they had cached, and only then is the widest page
// asked for its width. FixedWidth is thus a lower bound for the window, not its final width.
void TToolsForm::FitWidthToPages() {
    // The small value buttons keep their low height while their text fits it.
    for (QPushButton* button : {Value0Btn, Value128Btn, Value255Btn})
        button->setFixedHeight(std::max(SmallButtonHeight, button->fontMetrics().height() + 4));
    // Buttons may shrink below their style's roomy size hint in this narrow
    // window, but never below their text.
    for (QAbstractButton* button : findChildren<QAbstractButton*>())
        if (!qobject_cast<QToolButton*>(button)) button->setMinimumWidth(TextWidthOf(button));
    // Not yet shown, the buttons do not tell their layouts of the change.
    for (QLayout* layout : findChildren<QLayout*>())
        layout->invalidate();
    // The stack asks for its widest page: with a large font the window grows
    // beyond its usual width rather than cut a caption short. (The dock's
    // own hint stops at the width it was given.)
    setFixedWidth(std::max(FixedWidth, widget()->minimumSizeHint().width()));
}

// Needs ToolGroup to exist already. The button starts as a child of the window and moves to the
// tool bar when it is added there.
QToolButton* TToolsForm::MakeToolButton(const char* name, const char* hint, const QIcon& icon,
                                        int tool) {
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(icon);
    button->setCheckable(true);
    button->setAutoRaise(true);
    SetHint(button, U(hint));
    ToolGroup->addButton(button, tool);
    return button;
}

QWidget* TToolsForm::MakeSelectPage() {
    auto* page = new QWidget;
    page->setObjectName(U("Výběr"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(U("&Informace o organismu:"), page);
    OrgPropertiesView = new QTableWidget(PropertyRows + MemoryRows, 2, page);
    OrgPropertiesView->setObjectName("OrgPropertiesView");
    OrgPropertiesView->setHorizontalHeaderLabels({U("Vlastnost"), U("Hodnota")});
    OrgPropertiesView->verticalHeader()->hide();
    OrgPropertiesView->verticalHeader()->setDefaultSectionSize(15);
    OrgPropertiesView->horizontalHeader()->setSectionsClickable(false);
    OrgPropertiesView->setColumnWidth(0, 60);
    OrgPropertiesView->setColumnWidth(1, 71);
    OrgPropertiesView->setShowGrid(true);
    OrgPropertiesView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    OrgPropertiesView->setSelectionBehavior(QAbstractItemView::SelectRows);
    OrgPropertiesView->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int row = 0; row < PropertyRows + MemoryRows; ++row) {
        // The rows after the properties show the organism's memory, numbered from zero: the first
        // of them is UR[0].
        const QString caption = row < PropertyRows
                                    ? U(PropertyCaptions[row])
                                    : QStringLiteral("UR[%1]").arg(row - PropertyRows);
        OrgPropertiesView->setItem(row, 0, new QTableWidgetItem(caption));
        // Every cell gets its item now, so UpdateOrgProperties can set texts through item()
        // without testing for null.
        OrgPropertiesView->setItem(row, 1, new QTableWidgetItem(QString()));
    }
    // The captions set the first column; the values take the rest.
    OrgPropertiesView->horizontalHeader()->setStretchLastSection(true);
    // Stays disabled until UpdateOrgProperties finds an organism selected.
    OrgPropertiesView->setEnabled(false);
    label->setBuddy(OrgPropertiesView);
    column->addWidget(label);
    column->addWidget(OrgPropertiesView, 1);
    return page;
}

QWidget* TToolsForm::MakeAddOrgPage() {
    auto* page = new QWidget;
    page->setObjectName(U("Přidat organismus"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(U("&Druhy organismů:"), page);
    OrgsList = MakeSpeciesList(Env, "OrgsList", false, page);
    label->setBuddy(OrgsList);
    // Both signals are needed: a click on the row that is already current does not change the row,
    // and a move by keyboard is not a click.
    connect(OrgsList, &QListWidget::itemClicked, this, &TToolsForm::OrgsListClick);
    connect(OrgsList, &QListWidget::currentRowChanged, this, &TToolsForm::OrgsListClick);
    column->addWidget(label);
    column->addWidget(OrgsList, 1);
    return page;
}

QWidget* TToolsForm::MakeEditMapPage() {
    auto* page = new QWidget;
    page->setObjectName(U("Úpravy prostředí"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);

    auto* kindBox = new QGroupBox(U("Druh úpravy"), page);
    auto* kindGrid = new QGridLayout(kindBox);
    kindGrid->setContentsMargins(4, 2, 4, 2);
    kindGrid->setSpacing(1);
    EditKindGroup = new QButtonGroup(this);
    const char* kinds[4] = {"&Přidat", "&Ubrat", "&Nastavit", "Ná&hodně"};
    for (int i = 0; i < 4; ++i) {
        EditKindButtons[i] = new QRadioButton(U(kinds[i]), kindBox);
        EditKindButtons[i]->setObjectName(QStringLiteral("EditKind%1").arg(i));
        // The id is the number of the edit kind, which TakeControls casts to TEditKind and
        // UpdateEditKind compares with 3 for the random kind.
        EditKindGroup->addButton(EditKindButtons[i], i);
        // Fills two columns row by row: button 2 goes to row 1, column 0, and button 3 beside it.
        kindGrid->addWidget(EditKindButtons[i], i / 2, i % 2);
    }
    // Checked before the connections are made, as is the round brush below: TakeControls also
    // reads the controls of the mass kill page, which is built later.
    EditKindButtons[0]->setChecked(true);
    connect(EditKindGroup, &QButtonGroup::idClicked, this, &TToolsForm::EditKindGroupClick);
    connect(EditKindGroup, &QButtonGroup::idToggled, this, &TToolsForm::TakeControls);
    column->addWidget(kindBox);

    auto* brushBox = new QGroupBox(U("Štětec"), page);
    auto* brushGrid = new QGridLayout(brushBox);
    brushGrid->setContentsMargins(4, 2, 4, 2);
    brushGrid->setSpacing(2);
    auto* shapes = new QButtonGroup(this);
    RoundBrushBtn = MakeShapeButton("RoundBrushBtn", "○", "Kulatý|", shapes, brushBox);
    SquareBrushBtn = MakeShapeButton("SquareBrushBtn", "□", "Hranatý|", shapes, brushBox);
    SprayBrushBtn = MakeShapeButton("SprayBrushBtn", "∴", "Sprej|", shapes, brushBox);
    RoundBrushBtn->setChecked(true);
    auto* shapeLabel = new QLabel(U("&Tvar:"), brushBox);
    shapeLabel->setBuddy(RoundBrushBtn);
    auto* shapeRow = new QHBoxLayout;
    shapeRow->setSpacing(0);
    for (QToolButton* b : {RoundBrushBtn, SquareBrushBtn, SprayBrushBtn})
        shapeRow->addWidget(b);
    shapeRow->addStretch();
    auto* sizeLabel = new QLabel(U("&Velikost:"), brushBox);
    SizeEdit = new QLineEdit(brushBox);
    SizeEdit->setObjectName("SizeEdit");
    SizeEdit->setFixedWidth(40);
    SizeUpDown = new TUpDown(0, 50, 5, brushBox);
    SizeUpDown->setObjectName("SizeUpDown");
    SizeUpDown->Associate(SizeEdit);
    sizeLabel->setBuddy(SizeEdit);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->setSpacing(0);
    sizeRow->addWidget(SizeEdit);
    sizeRow->addWidget(SizeUpDown);
    sizeRow->addStretch();
    brushGrid->addWidget(shapeLabel, 0, 0);
    brushGrid->addLayout(shapeRow, 0, 1);
    brushGrid->addWidget(sizeLabel, 1, 0);
    brushGrid->addLayout(sizeRow, 1, 1);
    connect(SizeUpDown, &TUpDown::PositionChanged, this, &TToolsForm::TakeControls);
    connect(shapes, &QButtonGroup::idToggled, this, &TToolsForm::TakeControls);
    column->addWidget(brushBox);

    auto* valueBox = new QGroupBox(U("Hodnota"), page);
    auto* valueGrid = new QGridLayout(valueBox);
    valueGrid->setContentsMargins(4, 2, 4, 2);
    valueGrid->setSpacing(2);
    ValuePanel = new QFrame(valueBox);
    ValuePanel->setObjectName("ValuePanel");
    ValuePanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    ValuePanel->setLineWidth(1);
    ValuePanel->setFixedSize(25, 25);
    ValuePanel->setAutoFillBackground(true);
    ValueEdit = new QLineEdit(valueBox);
    ValueEdit->setObjectName("ValueEdit");
    ValueEdit->setFixedWidth(40);
    ValueUpDown = new TUpDown(0, 255, 255, valueBox);
    ValueUpDown->setObjectName("ValueUpDown");
    ValueUpDown->Associate(ValueEdit);
    Value0Btn = MakeSmallButton("Value0Btn", "0", valueBox);
    Value128Btn = MakeSmallButton("Value128Btn", "128", valueBox);
    Value255Btn = MakeSmallButton("Value255Btn", "255", valueBox);
    auto* valueRow = new QHBoxLayout;
    valueRow->setSpacing(0);
    valueRow->addWidget(ValueEdit);
    valueRow->addWidget(ValueUpDown);
    valueRow->addStretch();
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(1);
    for (QPushButton* b : {Value0Btn, Value128Btn, Value255Btn})
        buttonRow->addWidget(b);
    valueGrid->addWidget(ValuePanel, 0, 0, 2, 1);
    valueGrid->addLayout(valueRow, 0, 1);
    valueGrid->addLayout(buttonRow, 1, 1);
    connect(ValueUpDown, &TUpDown::PositionChanged, this, &TToolsForm::ValueUpDownChanging);
    connect(ValueUpDown, &TUpDown::PositionChanged, this, &TToolsForm::TakeControls);
    connect(Value0Btn, &QPushButton::clicked, this, &TToolsForm::Value0BtnClick);
    connect(Value128Btn, &QPushButton::clicked, this, &TToolsForm::Value128BtnClick);
    connect(Value255Btn, &QPushButton::clicked, this, &TToolsForm::Value255BtnClick);
    column->addWidget(valueBox);
    column->addStretch();
    // Gives the swatch its first colour; it reads ValueUpDown and paints ValuePanel, so both must
    // have been made.
    UpdateValuePanel();
    return page;
}

QWidget* TToolsForm::MakeDropperPage() {
    auto* page = new QWidget;
    page->setObjectName(U("Kapátko"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(2, 2, 2, 2);
    auto* label = new QLabel(U("Pro tento nástroj nejsou k dispozici žádné volby."), page);
    label->setWordWrap(true);
    QPalette grey = label->palette();
    // The label stays enabled and only borrows the text colour of a disabled one.
    grey.setColor(QPalette::WindowText, grey.color(QPalette::Disabled, QPalette::WindowText));
    label->setPalette(grey);
    column->addWidget(label);
    column->addStretch();
    return page;
}

QWidget* TToolsForm::MakeMassKillPage() {
    auto* page = new QWidget;
    page->setObjectName(U("Zabít organismy"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);

    auto* brushBox = new QGroupBox(U("Štětec"), page);
    auto* brushGrid = new QGridLayout(brushBox);
    brushGrid->setContentsMargins(4, 2, 4, 2);
    brushGrid->setSpacing(2);
    // A group of its own, so the brush for killing is chosen independently of the one for editing.
    // It has two shapes only, which is why the options hold it as the flag KillSquare.
    auto* shapes = new QButtonGroup(this);
    KillRoundBtn = MakeShapeButton("KillRoundBtn", "○", "Kulatý|", shapes, brushBox);
    KillSquareBtn = MakeShapeButton("KillSquareBtn", "□", "Hranatý|", shapes, brushBox);
    KillRoundBtn->setChecked(true);
    auto* shapeRow = new QHBoxLayout;
    shapeRow->setSpacing(0);
    shapeRow->addWidget(KillRoundBtn);
    shapeRow->addWidget(KillSquareBtn);
    shapeRow->addStretch();
    auto* sizeLabel = new QLabel(U("&Velikost:"), brushBox);
    KillSizeEdit = new QLineEdit(brushBox);
    KillSizeEdit->setObjectName("KillSizeEdit");
    KillSizeEdit->setFixedWidth(40);
    KillSizeUpDown = new TUpDown(0, 50, 5, brushBox);
    KillSizeUpDown->setObjectName("KillSizeUpDown");
    KillSizeUpDown->Associate(KillSizeEdit);
    sizeLabel->setBuddy(KillSizeEdit);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->setSpacing(0);
    sizeRow->addWidget(KillSizeEdit);
    sizeRow->addWidget(KillSizeUpDown);
    sizeRow->addStretch();
    brushGrid->addWidget(new QLabel(U("Tvar:"), brushBox), 0, 0);
    brushGrid->addLayout(shapeRow, 0, 1);
    brushGrid->addWidget(sizeLabel, 1, 0);
    brushGrid->addLayout(sizeRow, 1, 1);
    connect(KillSizeUpDown, &TUpDown::PositionChanged, this, &TToolsForm::TakeControls);
    connect(shapes, &QButtonGroup::idToggled, this, &TToolsForm::TakeControls);
    column->addWidget(brushBox);

    auto* label = new QLabel(U("&Druhy organismů k zabití:"), page);
    OrgsToKillList = MakeSpeciesList(Env, "OrgsToKillList", true, page);
    // Connected after the list has been filled, so the first items do not run TakeControls one by
    // one.
    connect(OrgsToKillList, &QListWidget::itemChanged, this, &TToolsForm::TakeControls);
    label->setBuddy(OrgsToKillList);
    column->addWidget(label);
    column->addWidget(OrgsToKillList, 1);

    auto* selectRow = new QHBoxLayout;
    selectRow->setSpacing(2);
    SelectAllBtn = MakeSmallButton("SelectAllBtn", "Vš&echny", page);
    SelectNoneBtn = MakeSmallButton("SelectNoneBtn", "Žád&né", page);
    // The caption on a line of its own: beside it the two buttons would not
    // fit their texts into the narrow window.
    column->addWidget(new QLabel(U("Vybrat:"), page));
    selectRow->addWidget(SelectAllBtn);
    selectRow->addWidget(SelectNoneBtn);
    connect(SelectAllBtn, &QPushButton::clicked, this, &TToolsForm::SelectAllBtnClick);
    connect(SelectNoneBtn, &QPushButton::clicked, this, &TToolsForm::SelectNoneBtnClick);
    column->addLayout(selectRow);
    return page;
}

// Brings the window up to date after it was hidden. UpdateOrgProperties returns early while the
// window is hidden, so the selected organism's values are filled in here, through ApplyTool, if
// the select page is in front.
void TToolsForm::showEvent(QShowEvent* event) {
    QDockWidget::showEvent(event);
    UpdateValuePanel();
    UpdateEditKind();
    ApplyTool();
}

// Gives the id of the pressed button, or -1 when none is down, which ApplyTool and ShowToolPage
// both have to rule out.
int TToolsForm::DownTool() const {
    return ToolGroup->checkedId();
}

// Pressing a button this way emits idToggled and so chooses the tool through ApplyTool, unless the
// caller has blocked the group's signals as ShowOptions does.
void TToolsForm::PressToolButton(int tool) {
    if (QAbstractButton* button = ToolGroup->button(tool)) {
        button->setChecked(true);
        return;
    }
    // No button for that number: none stays down.
    ToolGroup->setExclusive(false);
    for (QAbstractButton* button : ToolGroup->buttons())
        button->setChecked(false);
    // Restored after the buttons were released one by one, which an exclusive group would not have
    // allowed for the last.
    ToolGroup->setExclusive(true);
}

void TToolsForm::ApplyTool() {
    const int tool = DownTool();
    // With no button down the options keep the tool they had; -1 is never stored.
    if (tool >= 0 && tool < 5) Options.Update([tool](TToolOptions& o) { o.Tool = tool; });
    ShowToolPage();
}

// Turns the page without writing to the options. ShowOptions can therefore call it while it is
// showing them, and ApplyTool calls it after it has stored the tool.
void TToolsForm::ShowToolPage() {
    const int tool = DownTool();
    if (tool < 0 || tool >= 5) return;
    Notebook->setCurrentIndex(tool);
    // The table is not filled while another page is in front, so it has to catch up when its page
    // is turned to.
    if (tool == ToolSelect) UpdateOrgProperties();
}

// Copies the edit and kill controls into the options in one Update, whichever of them changed, so
// one slot can serve all their signals. The tool and the species to add are left out; ApplyTool
// and OrgsListClick store those.
void TToolsForm::TakeControls() {
    // While ShowOptions is setting the controls one after another, some still hold old values, and
    // storing that mixture would overwrite the options being shown.
    if (Showing) return;
    Options.Update([this](TToolOptions& o) {
        // With no kind chosen the id is -1, which is stored as kind 0.
        o.EditKind = TEditKind(std::max(0, EditKind()));
        o.EditShape = SquareBrushBtn->isChecked()  ? TBrushShape::Square
                      : SprayBrushBtn->isChecked() ? TBrushShape::Spray
                                                   : TBrushShape::Round;
        o.EditSize = SizeUpDown->Position();
        o.Value = uint8_t(ValueUpDown->Position());
        o.KillSize = KillSizeUpDown->Position();
        o.KillSquare = KillSquareBtn->isChecked();
        // Species are stored by name, not by row, and ShowOptions looks them up by the same item
        // text.
        o.KillSpecies = CheckedSpecies();
    });
}

// Sets every control from the options, touching most of them only where they differ. Showing is
// raised for the whole run: it silences TakeControls and also turns away a nested call of this
// method.
void TToolsForm::ShowOptions() {
    if (Showing) return;
    Showing = true;
    const TToolOptions& o = Options.Get();
    {
        // ApplyTool does not look at Showing, so the group's signals are blocked to keep the
        // pressed button from being written back as a new choice.
        const QSignalBlocker block(ToolGroup);
        if (DownTool() != o.Tool) PressToolButton(o.Tool);
    }
    // With the group blocked no signal turns the page, so it is done directly, also when the
    // button was already right.
    ShowToolPage();
    // SetEditKind does more than press the button: it also enables or greys the value controls for
    // the new kind.
    if (EditKind() != int(o.EditKind)) SetEditKind(int(o.EditKind));
    QToolButton* shape = o.EditShape == TBrushShape::Square  ? SquareBrushBtn
                         : o.EditShape == TBrushShape::Spray ? SprayBrushBtn
                                                             : RoundBrushBtn;
    shape->setChecked(true);
    // An edit being typed in keeps its text while it says the same number.
    if (SizeUpDown->Position() != o.EditSize) SizeUpDown->SetPosition(o.EditSize);
    if (ValueUpDown->Position() != o.Value) ValueUpDown->SetPosition(o.Value);
    // Called whether or not the position changed, so the swatch agrees with the number in any
    // case.
    UpdateValuePanel();
    if (KillSizeUpDown->Position() != o.KillSize) KillSizeUpDown->SetPosition(o.KillSize);
    (o.KillSquare ? KillSquareBtn : KillRoundBtn)->setChecked(true);
    for (int i = 0; i < OrgsToKillList->count(); ++i) {
        QListWidgetItem* item = OrgsToKillList->item(i);
        // The names must match exactly here, upper and lower case included. A name in the options
        // that no item bears is passed over.
        const Qt::CheckState state =
            o.KillSpecies.contains(item->text()) ? Qt::Checked : Qt::Unchecked;
        if (item->checkState() != state) item->setCheckState(state);
    }
    // An item can be current without being selected, so both are checked. SelectSpecies clears the
    // selection before it searches, and is therefore called only if the list does not already show
    // the species.
    const QListWidgetItem* current = OrgsList->currentItem();
    if (!current || !current->isSelected() ||
        current->text().compare(o.AddSpecies, Qt::CaseInsensitive) != 0)
        SelectSpecies(o.AddSpecies);
    // Lowered last, after every control has been set; from here on a change counts as the user's
    // again.
    Showing = false;
}

// Fills the table from the selected organism, but only while it can be seen: a hidden window or
// another page in front costs nothing, and showEvent and ShowToolPage call it again when that
// changes.
void TToolsForm::UpdateOrgProperties() {
    if (QCoreApplication::closingDown() || isHidden() || Notebook->currentIndex() != 0) return;
    const TOrg* org = Selection.Org();
    if (!org) {
        // The texts of the last organism stay in the cells; the table is only greyed.
        OrgPropertiesView->setEnabled(false);
        return;
    }
    OrgPropertiesView->setEnabled(true);
    // Painting is held back until all cells are set, so the table is drawn once. Each path from
    // here must reach the call that turns it on again.
    OrgPropertiesView->setUpdatesEnabled(false);
    // In the order of PropertyCaptions without the first, which is text: values[0] is the mass in
    // row 1, values[6] the generation in row 7.
    const int values[PropertyRows - 1] = {org->Mass, org->Vacuole, org->Energy,    org->X,
                                          org->Y,    org->Age,     org->Generation};
    OrgPropertiesView->item(0, 1)->setText(QString::fromUtf8(org->Species));
    for (int row = 1; row < PropertyRows; ++row)
        OrgPropertiesView->item(row, 1)->setText(QString::number(values[row - 1]));
    const QString none = QStringLiteral("--");
    // The table has a fixed number of memory rows, while organisms differ in MemorySize. With a
    // size of 2, UR[0] and UR[1] show numbers and the rest "--", so nothing past the organism's
    // own memory is read.
    for (int i = 0; i < MemoryRows; ++i)
        OrgPropertiesView->item(PropertyRows + i, 1)
            ->setText(i < org->MemorySize ? QString::number(org->Memory[i]) : none);
    OrgPropertiesView->setUpdatesEnabled(true);
}

void TToolsForm::UpdateValuePanel() {
    const int value = ValueUpDown->Position();
    QPalette palette = ValuePanel->palette();
    // The Windows RGB value position x 257: red = green = value, blue 0.
    palette.setColor(QPalette::Window, QColor(value, value, 0));
    ValuePanel->setPalette(palette);
}

int TToolsForm::EditKind() const {
    return EditKindGroup->checkedId();
}

// A number outside 0 to 3 leaves the buttons as they are, but the value controls are still matched
// to the kind that is chosen.
void TToolsForm::SetEditKind(int kind) {
    if (kind >= 0 && kind < 4) EditKindButtons[kind]->setChecked(true);
    UpdateEditKind();
}

// The random kind takes no value from the user, so the edit, its spin control and the three value
// buttons are greyed for it and enabled for the other kinds.
void TToolsForm::UpdateEditKind() {
    const bool random = EditKind() == 3;
    for (QWidget* control : std::initializer_list<QWidget*>{ValueUpDown, ValueEdit, Value0Btn,
                                                            Value128Btn, Value255Btn})
        control->setEnabled(!random);
    QPalette palette = ValueEdit->palette();
    // Taken from the window's palette, not from the edit's own, whose base colour an earlier call
    // has already replaced.
    const QColor background =
        random ? this->palette().color(QPalette::Button) : this->palette().color(QPalette::Base);
    // Set for all three groups, because the edit is disabled in the random kind and enabled
    // otherwise, and the colour has to hold in both states.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, background);
    ValueEdit->setPalette(palette);
}

void TToolsForm::Value0BtnClick() {
    ValueUpDown->SetPosition(0);
    UpdateValuePanel();
}

void TToolsForm::Value128BtnClick() {
    ValueUpDown->SetPosition(128);
    UpdateValuePanel();
}

void TToolsForm::Value255BtnClick() {
    ValueUpDown->SetPosition(255);
    UpdateValuePanel();
}

// Runs for clicks and for changes of the current row. A click with Ctrl can take the selection off
// the current item, and the list may have no current item at all; in both cases the options keep
// the species chosen before.
void TToolsForm::OrgsListClick() {
    if (QListWidgetItem* item = OrgsList->currentItem(); item && item->isSelected())
        Options.Update([&](TToolOptions& o) { o.AddSpecies = item->text(); });
}

// Selects the first item with that name, ignoring case. If there is none, the list is left without
// a current or selected item.
void TToolsForm::SelectSpecies(const QString& name) {
    // Without the block, setCurrentRow would run OrgsListClick and write the list's own spelling
    // back to the options, for instance "Alga" where they hold "alga".
    const QSignalBlocker block(OrgsList);
    OrgsList->clearSelection();
    OrgsList->setCurrentRow(-1);
    for (int i = 0; i < OrgsList->count(); ++i)
        if (OrgsList->item(i)->text().compare(name, Qt::CaseInsensitive) == 0) {
            OrgsList->setCurrentRow(i);
            return;
        }
}

// Works through the items alone: each box that changes emits itemChanged, and TakeControls stores
// the names checked so far, so the options are complete after the last item.
void TToolsForm::SelectAllBtnClick() {
    for (int i = 0; i < OrgsToKillList->count(); ++i)
        OrgsToKillList->item(i)->setCheckState(Qt::Checked);
}

void TToolsForm::SelectNoneBtnClick() {
    for (int i = 0; i < OrgsToKillList->count(); ++i)
        OrgsToKillList->item(i)->setCheckState(Qt::Unchecked);
}

// Brings both lists up to the environment's present species, then applies the last known marks
// again, since freshly added items carry no note yet.
void TToolsForm::AddNewSpecies() {
    AddSpeciesItems(Env, OrgsList, false);
    AddSpeciesItems(Env, OrgsToKillList, true);
    MarkSpeciesLibraries(MarkedRebuilt, MarkedDeleted, MarkedRefused);
}

void TToolsForm::MarkSpeciesLibraries(const QStringList& rebuilt, const QStringList& deleted,
                                      const QStringList& refused) {
    // Kept for AddNewSpecies, which has no lists of its own to pass. When it calls this method
    // with these same members, the assignments change nothing.
    MarkedRebuilt = rebuilt;
    MarkedDeleted = deleted;
    MarkedRefused = refused;
    for (QListWidget* list : {OrgsList, OrgsToKillList})
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* item = list->item(i);
            const QString path = item->data(SpeciesPathRole).toString();
            QString note, why;
            // The order sets which mark wins when a path is in several lists: deleted before
            // rebuilt, rebuilt before refused. A path in none of them leaves note and reason
            // empty, which removes an earlier mark.
            if (deleted.contains(path)) {
                note = U("(knihovna smazána)");
                why = U("Knihovna druhu byla smazána; druh běží dál na načtené knihovně.");
            } else if (rebuilt.contains(path)) {
                note = U("(přeložen znovu)");
                why = U("Knihovna druhu je přeložena znovu; nový kód načte Simulace > Znovu "
                        "načíst změněné druhy.");
            } else if (refused.contains(path)) {
                note = U("(nový kód odmítnut)");
                why = U("Nová knihovna druhu nebyla načtena (důvod je ve stavovém řádku); druh "
                        "běží dál na předchozí knihovně.");
            }
            // Each note goes with exactly one reason, so an unchanged note means an unchanged
            // tooltip as well, and the item is not touched.
            if (item->data(SpeciesNoteRole).toString() == note) continue;
            item->setData(SpeciesNoteRole, note);
            // Built from the stored tip rather than the tooltip now shown, so reasons do not pile
            // up when a mark changes, and the plain tip returns when it goes.
            const QString tip = item->data(SpeciesTipRole).toString();
            item->setToolTip(Qt::convertFromPlainText(why.isEmpty() ? tip : why + "\n\n" + tip));
        }
}

// Searching one list is enough, because both get the same notes. The name must match exactly; an
// unknown name and a species without a note both give an empty string.
QString TToolsForm::SpeciesNote(const QString& name) const {
    for (int i = 0; i < OrgsList->count(); ++i)
        if (OrgsList->item(i)->text() == name)
            return OrgsList->item(i)->data(SpeciesNoteRole).toString();
    return {};
}

// Gives the names in list order, or an empty list when no box is checked.
QStringList TToolsForm::CheckedSpecies() const {
    QStringList names;
    for (int i = 0; i < OrgsToKillList->count(); ++i)
        if (OrgsToKillList->item(i)->checkState() == Qt::Checked)
            names.append(OrgsToKillList->item(i)->text());
    return names;
}
