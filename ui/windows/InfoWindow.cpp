#include "ui/windows/InfoWindow.h"

#include "core/world/Env.h"
#include "core/world/SpeciesStats.h"
#include "ui/settings/IniStore.h"
#include "ui/settings/WindowPlace.h"
#include "ui/widgets/Appearance.h"
#include "ui/windows/MemoryCounters.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int ClientWidth = 252;
constexpr int ClientHeight = 108;
// The species the species page shows at the window's first size; more scroll.
constexpr int SpeciesRowsShown = 12;

QString U(const char* text) {
    return QString::fromUtf8(text);
}

// Columns as wide as their header and texts, at least the widths the list
// was made with; returns the width of all columns and the list's frame.
int FitColumnWidths(QTableWidget* view) {
    const QList<int> widths = view->property("MinColumnWidths").value<QList<int>>();
    view->resizeColumnsToContents();
    int total = 2 * view->frameWidth();
    for (int c = 0; c < view->columnCount(); ++c) {
        if (c < widths.size() && view->columnWidth(c) < widths[c])
            view->setColumnWidth(c, widths[c]);
        total += view->columnWidth(c);
    }
    return total;
}

// The same for a page of fixed rows, which then asks for the width of all
// its columns and the height of all its rows, so that it never scrolls.
void FitColumns(QTableWidget* view) {
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 2);
    view->setMinimumWidth(FitColumnWidths(view));
    view->setMinimumHeight(view->horizontalHeader()->sizeHint().height() +
                           view->verticalHeader()->length() + 2 * view->frameWidth());
}

// A report-style list with grid lines and fixed rows, every value cell "--".
QTableWidget* MakeView(QWidget* parent, const char* name, const QStringList& columns,
                       const QList<int>& widths, const QStringList& rows) {
    // With no rows given, the loop below makes no items at all; the species table starts that way
    // and gets its cells from ItemAt. `widths` needs an entry for each column, since it is read
    // without a bounds check.
    auto* view = new QTableWidget(int(rows.size()), int(columns.size()), parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setHorizontalHeaderLabels(columns);
    view->horizontalHeader()->setSectionsClickable(false);
    view->horizontalHeader()->setHighlightSections(false);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 2);
    view->setShowGrid(true);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setWordWrap(false);
    for (int r = 0; r < rows.size(); ++r) {
        view->setItem(r, 0, new QTableWidgetItem(rows[r]));
        for (int c = 1; c < columns.size(); ++c)
            view->setItem(r, c, new QTableWidgetItem(QStringLiteral("--")));
    }
    view->setProperty("MinColumnWidths", QVariant::fromValue(widths));
    for (int c = 0; c < columns.size(); ++c)
        view->setColumnWidth(c, widths[c]);
    return view;
}

// Works only on cells that already have an item, as MakeView gives each fixed row; an empty cell
// would be a null pointer here.
void SetCell(QTableWidget* view, int row, int column, const QString& text) {
    view->item(row, column)->setText(text);
}

// value / count, or "--" when there is nothing to divide by.
QString PerOrg(double value, qsizetype count) {
    // The division is done in double, so 50 over 4 organisms gives 12.5 and not 12.
    return count > 0 ? GeneralFormat(value / double(count)) : QStringLiteral("--");
}

// The species page's headers, in TSpeciesColumn order; those of two words
// on two lines, so that fifteen columns fit a 1280-pixel screen.
QStringList SpeciesHeaders() {
    return {U("Druh"),
            U("Počet"),
            U("Narozeno"),
            U("Úmrtí:\nenergie"),
            U("Úmrtí:\nhmotnost"),
            U("Úmrtí:\nvěk"),
            U("Úmrtí:\nzabit"),
            U("Úmrtí:\nsouboj"),
            U("Úmrtí:\nDie"),
            U("Průměr\nhmotnosti"),
            U("Průměr\nenergie"),
            U("Průměr\nve vakuole"),
            U("Pohyby"),
            U("Chemikálie"),
            U("Čas [ms]")};
}

// The widest figures a species row shows in practice, in TSpeciesColumn
// order after the name: counts of seven digits, the widest mean of a
// byte-sized quantity (15 significant digits after three zeros; below that
// the general format takes an exponent) and a species' turns of over a
// second.
QStringList SpeciesSampleFigures() {
    QStringList figures;
    const QString count = QStringLiteral("9999999");
    const QString mean = GeneralFormat(0.000123456789012345);
    for (int c = TDebugForm::SpeciesCount; c < TDebugForm::SpeciesColumns; ++c) {
        const bool isMean = c == TDebugForm::SpeciesMeanMass ||
                            c == TDebugForm::SpeciesMeanEnergy ||
                            c == TDebugForm::SpeciesMeanVacuole;
        figures << (isMean                         ? mean
                    : c == TDebugForm::SpeciesTime ? GeneralFormat(1234.567891)
                                                   : count);
    }
    return figures;
}

// The item at (row, column), made when the row is new.
QTableWidgetItem* ItemAt(QTableWidget* view, int row, int column) {
    QTableWidgetItem* item = view->item(row, column);
    if (!item) {
        // The alignment is set once, at creation; later refreshes change only the text. The table
        // owns the item after setItem.
        item = new QTableWidgetItem;
        if (column != TDebugForm::SpeciesName)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        view->setItem(row, column, item);
    }
    return item;
}

} // namespace

QString GeneralFormat(double value) {
    // Built on each call, so a change of the default locale shows at the next refresh.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

TDebugForm::TDebugForm(const TEnv& env, QWidget* parent)
    : TToolDock("DebugForm", QStringLiteral("Informace"), parent), Env(env) {

    PageControl = new QTabWidget(this);
    PageControl->setObjectName("PageControl");
    PageControl->tabBar()->setExpanding(false);

    FoodView = MakeView(nullptr, "FoodView", {U("Název"), U("Množství"), U("Průměr")}, {90, 75, 75},
                        {U("Celkem"), U("  V prostředí"), U("  V organismech")});
    PageControl->addTab(FoodView, U("Potrava"));
    TimesView =
        MakeView(nullptr, "TimesView", {U("Název"), U("Čas [ms]"), U("Čas/org [ms]")}, {80, 80, 80},
                 {U("Celkem"), U("  Organismy"), U("  Překreslování"), U("  Ostatní")});
    PageControl->addTab(TimesView, U("Čas"));

    auto* memory = new QWidget;
    memory->setObjectName("MemorySheet");
    auto* countCaption = new QLabel(U("Počet alokovaných bloků:"), memory);
    auto* sizeCaption = new QLabel(U("Celková velikost všech bloků:"), memory);
    CountLabel = new QLabel(QStringLiteral("0"), memory);
    CountLabel->setObjectName("CountLabel");
    SizeLabel = new QLabel(QStringLiteral("0"), memory);
    SizeLabel->setObjectName("SizeLabel");
    auto* memoryGrid = new QGridLayout(memory);
    memoryGrid->setContentsMargins(8, 8, 8, 8);
    memoryGrid->setHorizontalSpacing(12);
    memoryGrid->addWidget(countCaption, 0, 0);
    memoryGrid->addWidget(CountLabel, 0, 1);
    memoryGrid->addWidget(sizeCaption, 1, 0);
    memoryGrid->addWidget(SizeLabel, 1, 1);
    // The spare width goes right of the values, which stay beside their captions.
    memoryGrid->setColumnStretch(2, 1);
    memoryGrid->setRowStretch(2, 1);
    for (QLabel* label : {CountLabel, SizeLabel})
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PageControl->addTab(memory, U("Paměť"));

    SpeciesView =
        MakeView(nullptr, "SpeciesView", SpeciesHeaders(), QList<int>(SpeciesColumns, 60), {});
    PageControl->addTab(SpeciesView, U("Druhy"));
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { RefreshInfo(); });

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl);
    // The old fixed client size is now the least the pages get.
    client->setMinimumSize(ClientWidth, ClientHeight);
    setWidget(client);
    UseFallbackFont(this);
    for (QTableWidget* view : {FoodView, TimesView})
        FitColumns(view);
    ReserveSpeciesColumns();
    FitClient();
}

// The hint is compared with the floor side by side: a hint of 300 x 100 gives 300 x 108.
void TDebugForm::FitClient() {
    // A floating dock keeps to its client's own minimum size, not to the
    // layout's: hold that at what the pages need, so nothing is cut off.
    widget()->setMinimumSize(
        widget()->minimumSizeHint().expandedTo(QSize(ClientWidth, ClientHeight)));
}

void TDebugForm::RefreshInfo() {
    if (!isVisible()) return;
    if (WaitForWorld) WaitForWorld();
    const TEnv& env = Env;
    const qsizetype orgs = qsizetype(env.Orgs().size());

    SetCell(FoodView, FoodTotal, 1, QString::number(int64_t(env.TotalFood()) + env.OrgFood()));
    SetCell(FoodView, FoodInEnv, 1, QString::number(env.TotalFood()));
    SetCell(FoodView, FoodInEnv, 2,
            GeneralFormat(double(env.TotalFood()) / (double(env.Width) * double(env.Height))));
    SetCell(FoodView, FoodInOrgs, 1, QString::number(env.OrgFood()));
    SetCell(FoodView, FoodInOrgs, 2, PerOrg(env.OrgFood(), orgs));
    FitColumns(FoodView);

    const uint32_t times[] = {Times.Total, Times.Step, Times.Draw, Times.Other};
    for (int row = TimeTotal; row <= TimeOther; ++row) {
        SetCell(TimesView, row, 1, GeneralFormat(times[row]));
        SetCell(TimesView, row, 2, PerOrg(times[row], orgs));
    }
    FitColumns(TimesView);
    FitClient();

    const TMemoryCounters memory = ReadMemoryCounters();
    CountLabel->setText(QString::number(memory.Blocks));
    SizeLabel->setText(QString::number(memory.Bytes));

    // The page walks every organism for its means: only when it is seen.
    if (PageControl->currentWidget() == SpeciesView) RefreshSpecies();
}

// The copy is taken even while the window is hidden, so the next showing prints the latest tick.
void TDebugForm::ShowTimes(const TTickTimes& times) {
    Times = times;
    RefreshInfo();
}

void TDebugForm::RefreshSpecies() {
    if (WaitForWorld) WaitForWorld();
    const TEnv& env = Env;
    const std::vector<TSpeciesPopulation> population = SpeciesPopulation(env);
    SpeciesView->setRowCount(int(env.SpeciesList.size()));
    for (const auto& species : env.SpeciesList) {
        const int row = species->Index;
        const TSpeciesCounters& c = species->Stats.LastStep;
        const TSpeciesPopulation& p = population[size_t(row)];
        auto set = [&](int column, const QString& text) {
            ItemAt(SpeciesView, row, column)->setText(text);
        };
        set(SpeciesName, QString::fromStdString(species->Name));
        set(SpeciesCount, QString::number(p.Count));
        set(SpeciesBirths, QString::number(c.Births));
        for (int i = 0; i < DeathCauseCount; ++i)
            set(SpeciesDeathsFirst + i, QString::number(c.Deaths[i]));
        const bool any = p.Count > 0;
        set(SpeciesMeanMass, any ? GeneralFormat(p.MeanMass) : QStringLiteral("--"));
        set(SpeciesMeanEnergy, any ? GeneralFormat(p.MeanEnergy) : QStringLiteral("--"));
        set(SpeciesMeanVacuole, any ? GeneralFormat(p.MeanVacuole) : QStringLiteral("--"));
        set(SpeciesMoves, QString::number(c.Moves));
        set(SpeciesEmissions, QString::number(c.Emissions));
        set(SpeciesTime, GeneralFormat(double(c.RunNanoseconds) / 1e6));
    }
    FitColumnWidths(SpeciesView);
}

void TDebugForm::ReserveSpeciesColumns() {
    QTableWidget* view = SpeciesView;
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 2);
    // Measured on rows of their own through the list's delegate, so that the
    // margins count as they are drawn; a hidden list measures every row.
    const int rows = view->rowCount();
    const QStringList figures = SpeciesSampleFigures();
    view->setRowCount(rows + 1);
    for (int c = SpeciesCount; c < SpeciesColumns; ++c)
        view->setItem(rows, c, new QTableWidgetItem(figures[c - SpeciesCount]));
    for (const auto& species : Env.SpeciesList) {
        view->setRowCount(view->rowCount() + 1);
        view->setItem(view->rowCount() - 1, SpeciesName,
                      new QTableWidgetItem(QString::fromStdString(species->Name)));
    }
    view->resizeColumnsToContents();
    QList<int> widths;
    for (int c = 0; c < SpeciesColumns; ++c)
        widths << view->columnWidth(c);
    view->setRowCount(rows);
    view->setProperty("MinColumnWidths", QVariant::fromValue(widths));
    FitColumnWidths(view);
}

QSize TDebugForm::DefaultSize(const TSettingsContext& context) {
    ReserveSpeciesColumns();
    QTableWidget* view = SpeciesView;
    const int species = int(Env.SpeciesList.size());
    const int shown = std::min(species, SpeciesRowsShown);
    int width = FitColumnWidths(view);
    if (species > shown)
        width += view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    const int height = view->horizontalHeader()->sizeHint().height() +
                       shown * view->verticalHeader()->defaultSectionSize() +
                       2 * view->frameWidth();
    // What the pages need with the species page held at that size; the
    // window's own title and borders are what it asks for beyond its client.
    const QSize chrome = minimumSizeHint() - widget()->minimumSize();
    view->setMinimumSize(width, height);
    const QSize client = PageControl->minimumSizeHint();
    view->setMinimumSize(0, 0);
    const QSize size =
        frameGeometry().size().expandedTo(minimumSizeHint()).expandedTo(client + chrome);
    return FitOnScreen(context, size).expandedTo(minimumSizeHint());
}

void TDebugForm::showEvent(QShowEvent* event) {
    QDockWidget::showEvent(event);
    RefreshInfo();
}

TDebugForm::~TDebugForm() = default;

void TDebugForm::LoadSettings(TRegistryEx& reg, const TSettingsContext& context) {
    const QRect main = context.MainBounds;
    TPlace at;
    at.Visible = reg.ReadBoolDef("DebugForm.Visible", false);
    const QSize size = DefaultSize(context);
    const QPoint place = DefaultPlace(
        context, QPoint(main.left() + 200, main.top() + main.height() - size.height() - 60), size);
    at.Bounds = QRect(reg.ReadIntegerDef("DebugForm.Left", place.x()),
                      reg.ReadIntegerDef("DebugForm.Top", place.y()), size.width(), size.height());
    LoadPlace(reg, context, "DebugForm", this, at, true, QString());
    const int page = reg.ReadIntegerDef("DebugForm.PageControl.ActivePageIndex", 0);
    if (page >= 0 && page < PageControl->count()) PageControl->setCurrentIndex(page);
}

void TDebugForm::StoreSettings(TRegistryEx& reg, const QMainWindow* main) const {
    StorePlace(reg, "DebugForm", this, false);
    StoreDocking(reg, "DebugForm", main, this);
    // Stored by position, so reordering the pages changes which one a saved index opens.
    reg.WriteInteger("DebugForm.PageControl.ActivePageIndex", PageControl->currentIndex());
}
