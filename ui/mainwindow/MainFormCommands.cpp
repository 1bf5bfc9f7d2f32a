// The main window's menus, tool bars, status bar and file dialogs.
#include "ui/mainwindow/AppMainForm.h"

#include "ui/mainwindow/StatusBar.h"
#include "ui/settings/WorldFolder.h"
#include "ui/widgets/Hint.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QFileDialog>
#include <QIcon>
#include <QMenuBar>
#include <QSlider>
#include <QToolBar>

namespace {

// The literals hold Czech letters in UTF-8, so they are decoded as such and not as Latin-1.
QString U(const char* text) {
    return QString::fromUtf8(text);
}

// A theme icon where the desktop has a fitting one, else our own picture.
QIcon ThemeIcon(const char* themeName, const char* resource) {
    // Our own picture serves twice: as the whole result when no theme name is given, and as the
    // fallback that fromTheme returns when the theme lacks the icon.
    QIcon own(QString::fromLatin1(resource));
    if (!themeName) return own;
    return QIcon::fromTheme(QString::fromLatin1(themeName), own);
}

// Builds an action owned by `parent`; adding it to a menu or tool bar later does not change the
// owner. The hints passed here have the form "short|long". A null hint or an empty shortcut is
// left unset.
QAction* MakeAction(QObject* parent, const char* name, const char* caption, const char* hint,
                    QKeySequence shortcut = {}) {
    auto* action = new QAction(U(caption), parent);
    action->setObjectName(QString::fromLatin1(name));
    if (hint) SetHint(action, U(hint));
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    return action;
}

// One row of the zoom menu. Scale counts sixteenths of full size, so percent = Scale * 100 / 16: 1
// gives 6,25%, 16 gives 100% and 64 gives 400%.
struct TZoomLevel {
    const char* Name;
    const char* Caption;
    const char* Hint;
    int32_t Scale;
};

// The count 7 is repeated in the loop of CreateMenus that fills ZoomItems, so a new level needs
// both changed. Scales double from row to row. The access keys are all different: 12,5% uses the
// comma and 25% the percent sign, since 1, 2 and 5 mark 100%, 200% and 50%.
constexpr TZoomLevel ZoomLevels[7] = {
    {"Zoom625Item", "&6,25%", "6,25%|Nastaví měřítko zobrazení na 6,25%.", 1},
    {"Zoom125Item", "12&,5%", "12,5%|Nastaví měřítko zobrazení na 12,5%.", 2},
    {"Zoom25Item", "25&%", "25%|Nastaví měřítko zobrazení na 25%.", 4},
    {"Zoom50Item", "&50%", "50%|Nastaví měřítko zobrazení na 50%.", 8},
    {"Zoom100Item", "&100%", "100%|Nastaví měřítko zobrazení na 100%.", 16},
    {"Zoom200Item", "&200%", "200%|Nastaví měřítko zobrazení na 200%.", 32},
    {"Zoom400Item", "&400%", "400%|Nastaví měřítko zobrazení na 400%.", 64},
};

} // namespace

// Builds the menu bar and connects its items to the command methods. It has to run before
// CreateToolBars, which copies icons from the items made here, and before CreateComforts, which
// inserts further items beside them. The window owns the actions; the menus just show them.
void TMainForm::CreateMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("MainMenu");

    // Soubor.
    FileMenu = bar->addMenu(U("&Soubor"));
    NewItem = MakeAction(this, "NewItem", "&Nový...", "Nový|Vytvoří nový dokument.",
                         QKeySequence(Qt::CTRL | Qt::Key_N));
    OpenItem = MakeAction(this, "OpenItem", "&Otevřít...", "Otevřít|Otevře stávající dokument.",
                          QKeySequence(Qt::CTRL | Qt::Key_O));
    SaveItem = MakeAction(this, "SaveItem", "&Uložit", "Uložit|Uloží aktivní dokument.",
                          QKeySequence(Qt::CTRL | Qt::Key_S));
    SaveAsItem = MakeAction(this, "SaveAsItem", "Uložit &jako...",
                            "Uložit jako|Uloží aktivní dokument pod jiným jménem.");
    QuitItem = MakeAction(this, "QuitItem", "&Konec", "Konec|Ukončí aplikaci.",
                          QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Set before CreateToolBars runs, because the matching buttons take their pictures from these
    // items.
    NewItem->setIcon(ThemeIcon("document-new", ":/icons/new.png"));
    OpenItem->setIcon(ThemeIcon("document-open", ":/icons/open.png"));
    SaveItem->setIcon(ThemeIcon("document-save", ":/icons/save.png"));
    FileMenu->addAction(NewItem);
    FileMenu->addAction(OpenItem);
    FileMenu->addSeparator();
    FileMenu->addAction(SaveItem);
    FileMenu->addAction(SaveAsItem);
    // CreateComforts later puts the recent files and one more separator between this separator and
    // Konec.
    FileMenu->addSeparator();
    FileMenu->addAction(QuitItem);
    connect(NewItem, &QAction::triggered, this, &TMainForm::FileNew);
    connect(OpenItem, &QAction::triggered, this, &TMainForm::FileOpen);
    connect(SaveItem, &QAction::triggered, this, &TMainForm::FileSave);
    connect(SaveAsItem, &QAction::triggered, this, &TMainForm::FileSaveAs);
    connect(QuitItem, &QAction::triggered, this, &TMainForm::FileQuit);

    // Zobrazit.
    ViewMenu = bar->addMenu(U("&Zobrazit"));
    ToolbarsMenu = ViewMenu->addMenu(U("&Panely nástrojů"));
    StandardBarItem = MakeAction(this, "StandardBarItem", "&Standardní",
                                 "Standartní|Zobrazí/skryje standardní panel nástrojů.");
    SimulationBarItem = MakeAction(this, "SimulationBarItem", "Si&mulace",
                                   "Simulace|Zobrazí/skryje panel nástrojů Simulace.");
    ToolbarsMenu->addAction(StandardBarItem);
    ToolbarsMenu->addAction(SimulationBarItem);
    ViewMenu->addSeparator();
    ZoomMenu = ViewMenu->addMenu(U("&Zvětšení"));
    ZoomGroup = new QActionGroup(this);
    // Checking one level unchecks the previous one. Choosing the level that is already checked
    // leaves its mark and still emits triggered, so SetScale must cope with being given the
    // current scale.
    ZoomGroup->setExclusive(true);
    for (int i = 0; i < 7; ++i) {
        const TZoomLevel& level = ZoomLevels[i];
        ZoomItems[i] = MakeAction(this, level.Name, level.Caption, level.Hint);
        ZoomItems[i]->setCheckable(true);
        ZoomGroup->addAction(ZoomItems[i]);
        ZoomMenu->addAction(ZoomItems[i]);
        // The handler carries its own copy of the number, so it needs neither the loop variable
        // nor the table row later on.
        connect(ZoomItems[i], &QAction::triggered, this,
                [this, scale = level.Scale] { SetScale(scale); });
    }
    ViewMenu->addSeparator();
    // The shortcuts of these view items are plain letters without a modifier. Qt compares the
    // whole key sequence, so N for the tools window does not clash with Ctrl+N for a new document.
    FoodItem =
        MakeAction(this, "FoodItem", "&Potrava", "Potrava|Zobrazí/skryje v hlavním okně potravu.",
                   QKeySequence(Qt::Key_P));
    ChemItem =
        MakeAction(this, "ChemItem", "&Chemikálie",
                   "Chemikálie|Zobrazí/skryje v hlavním okně chemikálie.", QKeySequence(Qt::Key_C));
    OrgsItem =
        MakeAction(this, "OrgsItem", "&Organismy",
                   "Organismy|Zobrazí/skryje v hlavním okně organismy.", QKeySequence(Qt::Key_O));
    ViewMenu->addAction(FoodItem);
    ViewMenu->addAction(ChemItem);
    ViewMenu->addAction(OrgsItem);
    ViewMenu->addSeparator();
    ToolsWindowItem = MakeAction(this, "ToolsWindowItem", "&Nástroje",
                                 "Nástroje|Zobrazí/skryje okno Nástroje.", QKeySequence(Qt::Key_N));
    MapItem = MakeAction(this, "MapItem", "&Mapa", "Mapa|Zobrazí/skryje okno Mapa.",
                         QKeySequence(Qt::Key_M));
    GraphItem = MakeAction(this, "GraphItem", "&Graf", "Graf|Zobrazí/skryje okno Graf.",
                           QKeySequence(Qt::Key_G));
    DebugItem =
        MakeAction(this, "DebugItem", "&Informace",
                   "Informace|Zobrazí/skryje informace o simulaci.", QKeySequence(Qt::Key_I));
    ViewMenu->addAction(ToolsWindowItem);
    ViewMenu->addAction(MapItem);
    ViewMenu->addAction(GraphItem);
    ViewMenu->addAction(DebugItem);
    ViewMenu->addSeparator();
    StatusBarItem = MakeAction(this, "StatusBarItem", "Stavový &řádek",
                               "Stavový řádek|Zobrazí/skryje stavový řádek.");
    ViewMenu->addAction(StatusBarItem);
    // An item shows a mark and flips it on a click only when it is checkable. The zoom items got
    // this in their own loop above.
    for (QAction* item : {StandardBarItem, SimulationBarItem, FoodItem, ChemItem, OrgsItem,
                          ToolsWindowItem, MapItem, GraphItem, DebugItem, StatusBarItem})
        item->setCheckable(true);
    // The design-time marks; the first showing sets them from what they control.
    StandardBarItem->setChecked(true);
    SimulationBarItem->setChecked(true);
    // ChemItem and the four window items are left unchecked. FoodBtn, ChemBtn and OrgsBtn in
    // CreateToolBars start with the same marks as their menu items.
    FoodItem->setChecked(true);
    OrgsItem->setChecked(true);
    StatusBarItem->setChecked(true);
    // The handlers hang on triggered, which setChecked does not emit, so code can bring a mark in
    // line with the real state without running the command again. When a click does emit it, Qt
    // has already flipped the item's mark.
    connect(ToolsWindowItem, &QAction::triggered, this, &TMainForm::ViewTools);
    connect(StandardBarItem, &QAction::triggered, this, &TMainForm::ViewStandardBar);
    connect(SimulationBarItem, &QAction::triggered, this, &TMainForm::ViewSimulationBar);
    connect(FoodItem, &QAction::triggered, this, &TMainForm::ViewMainWndFood);
    connect(ChemItem, &QAction::triggered, this, &TMainForm::ViewMainWndChem);
    connect(OrgsItem, &QAction::triggered, this, &TMainForm::ViewOrgs);
    connect(MapItem, &QAction::triggered, this, &TMainForm::ViewMap);
    connect(GraphItem, &QAction::triggered, this, &TMainForm::ViewGraph);
    connect(DebugItem, &QAction::triggered, this, &TMainForm::ViewDebug);
    connect(StatusBarItem, &QAction::triggered, this, &TMainForm::ViewStatusBar);

    // Simulace.
    SimulationMenu = bar->addMenu(U("Si&mulace"));
    RunItem = MakeAction(this, "RunItem", "&Spustit", "Spustit|Spustí simulaci.",
                         QKeySequence(Qt::Key_F9));
    // Checkable, so the mark can show whether the simulation runs. F9 or a click flips the mark
    // before SimulationRun is called, for starting and stopping alike.
    RunItem->setCheckable(true);
    StepItem = MakeAction(this, "StepItem", "&Krok vpřed",
                          "Krok vpřed|Provede jeden krok simulace.", QKeySequence(Qt::Key_F8));
    QuickenItem = MakeAction(this, "QuickenItem", "Z&rychlit",
                             "Zrychlit|Zrychlí provádění simulace.", QKeySequence(Qt::Key_PageUp));
    SlowItem = MakeAction(this, "SlowItem", "Z&pomalit", "Zpomailit|Zpomalí provádění simulace.",
                          QKeySequence(Qt::Key_PageDown));
    RunItem->setIcon(ThemeIcon("media-playback-start", ":/icons/start.png"));
    StepItem->setIcon(ThemeIcon("media-skip-forward", ":/icons/step.png"));
    // CreateComforts later inserts RunStepsItem directly under StepItem, before the separator.
    SimulationMenu->addAction(RunItem);
    SimulationMenu->addAction(StepItem);
    SimulationMenu->addSeparator();
    SimulationMenu->addAction(QuickenItem);
    SimulationMenu->addAction(SlowItem);
    connect(RunItem, &QAction::triggered, this, &TMainForm::SimulationRun);
    connect(StepItem, &QAction::triggered, this, &TMainForm::SimulationStep);
    connect(QuickenItem, &QAction::triggered, this, &TMainForm::SimulationQuicken);
    connect(SlowItem, &QAction::triggered, this, &TMainForm::SimulationSlow);

    // Nástroje and Nápověda.
    ToolsMenu = bar->addMenu(U("Nás&troje"));
    // With a null hint MakeAction skips SetHint, so this item has no hint text.
    OptionsItem = MakeAction(this, "OptionsItem", "&Možnosti...", nullptr);
    ToolsMenu->addAction(OptionsItem);
    HelpMenu = bar->addMenu(U("&Nápověda"));
    HelpContentsItem = MakeAction(this, "HelpContentsItem", "O&bsah",
                                  "Obsah|Zobrazí obsah nápovědy.", QKeySequence(Qt::Key_F1));
    ExampleWorldItem = MakeAction(this, "ExampleWorldItem", "&Ukázkový svět",
                                  "Ukázkový svět|Otevře ukázkové prostředí se všemi třemi "
                                  "ukázkovými druhy.");
    AboutItem =
        MakeAction(this, "AboutItem", "&O aplikaci...", "Info|Zobrazí informace o aplikaci.");
    HelpMenu->addAction(HelpContentsItem);
    HelpMenu->addAction(ExampleWorldItem);
    HelpMenu->addSeparator();
    HelpMenu->addAction(AboutItem);
    connect(OptionsItem, &QAction::triggered, this, &TMainForm::ToolsOptions);
    connect(HelpContentsItem, &QAction::triggered, this, &TMainForm::HelpContents);
    connect(ExampleWorldItem, &QAction::triggered, this, &TMainForm::HelpExampleWorld);
    connect(AboutItem, &QAction::triggered, this, &TMainForm::HelpAbout);
}

// Needs the items of CreateMenus, whose icons it copies. Its buttons are separate actions that
// call the same command methods as the menu items.
void TMainForm::CreateToolBars() {
    StandardBar = new QToolBar(U("Standardní"), this);
    StandardBar->setObjectName("StandardBar");
    SimulationBar = new QToolBar(U("Simulace"), this);
    SimulationBar->setObjectName("SimulationBar");
    // The bars are added in this order to the top area, so the standard one comes first. Their
    // object names matter to Qt as well: QMainWindow's saveState and restoreState recognise tool
    // bars by them.
    for (QToolBar* bar : {StandardBar, SimulationBar}) {
        bar->setMovable(true);
        bar->setFloatable(true);
        bar->setIconSize(QSize(16, 16));
        addToolBar(Qt::TopToolBarArea, bar);
    }

    // None of the buttons has a shortcut. A second action with, say, Ctrl+N in the same window
    // would make the key ambiguous, and Qt would then trigger neither action.
    NewBtn = MakeAction(this, "NewBtn", "Nový", "Nový|Vytvoří nový dokument.");
    OpenBtn = MakeAction(this, "OpenBtn", "Otevřít", "Otevřít|Otevře stávající dokument.");
    SaveBtn = MakeAction(this, "SaveBtn", "Uložit", "Uložit|Uloží aktivní dokument.");
    ZoomBtn = MakeAction(this, "ZoomBtn", "Zvětšit", "Zvětšit|Zvětší měřítko zobazení.");
    UnZoomBtn = MakeAction(this, "UnZoomBtn", "Zmenšit", "Zmenšit|Zmenší měřítko zobrazení.");
    FoodBtn = MakeAction(this, "FoodBtn", "Potrava",
                         "Zobrazit potravu|Zobrazí/skryje v hlavním okně potravu.");
    ChemBtn = MakeAction(this, "ChemBtn", "Chemikálie",
                         "Zobrazit chemikálie|Zobrazí/skryje v hlavním okně chemikálie.");
    OrgsBtn = MakeAction(this, "OrgsBtn", "Organismy",
                         "Zobrazit organismy|Zobrazí/skryje v hlavním okně organismy.");
    ToolsBtn = MakeAction(this, "ToolsBtn", "Nástroje", "Nástroje|Zobrazí/skryje nástroje.");
    MapBtn = MakeAction(this, "MapBtn", "Mapa", "Mapa|Zobrazí/skryje mapu.");
    GraphBtn = MakeAction(this, "GraphBtn", "Graf", "Graf|Zobrazí/skryje graf počtu organismů.");
    DebugBtn =
        MakeAction(this, "DebugBtn", "Informace", "Informace|Zobrazí/skryje informace o simulaci.");

    // QIcon is copied by value, so a later change of a menu item's icon does not reach its button.
    NewBtn->setIcon(NewItem->icon());
    OpenBtn->setIcon(OpenItem->icon());
    SaveBtn->setIcon(SaveItem->icon());
    ZoomBtn->setIcon(ThemeIcon("zoom-in", ":/icons/zoom-in.png"));
    UnZoomBtn->setIcon(ThemeIcon("zoom-out", ":/icons/zoom-out.png"));
    // These pictures have no theme name, so ThemeIcon goes straight to the program's own resource.
    FoodBtn->setIcon(ThemeIcon(nullptr, ":/icons/food.png"));
    ChemBtn->setIcon(ThemeIcon(nullptr, ":/icons/chem.png"));
    OrgsBtn->setIcon(ThemeIcon(nullptr, ":/icons/orgs.png"));
    ToolsBtn->setIcon(ThemeIcon(nullptr, ":/icons/tools.png"));
    MapBtn->setIcon(ThemeIcon(nullptr, ":/icons/map.png"));
    GraphBtn->setIcon(ThemeIcon(nullptr, ":/icons/graph.png"));
    DebugBtn->setIcon(ThemeIcon(nullptr, ":/icons/info.png"));
    // A button and its menu item are two actions, and Qt does not carry the mark from one to the
    // other. After a click on FoodBtn the mark of FoodItem is still the old one until code sets
    // it.
    for (QAction* button : {FoodBtn, ChemBtn, OrgsBtn, ToolsBtn, MapBtn, GraphBtn, DebugBtn})
        button->setCheckable(true);
    FoodBtn->setChecked(true);
    OrgsBtn->setChecked(true);

    StandardBar->addAction(NewBtn);
    StandardBar->addAction(OpenBtn);
    StandardBar->addAction(SaveBtn);
    StandardBar->addSeparator();
    StandardBar->addAction(ZoomBtn);
    StandardBar->addAction(UnZoomBtn);
    StandardBar->addSeparator();
    StandardBar->addAction(FoodBtn);
    StandardBar->addAction(ChemBtn);
    StandardBar->addAction(OrgsBtn);
    StandardBar->addSeparator();
    StandardBar->addAction(ToolsBtn);
    StandardBar->addAction(MapBtn);
    StandardBar->addAction(GraphBtn);
    StandardBar->addAction(DebugBtn);
    // From here on the slots are those of the menu, so a command behaves the same from either
    // place and a change to a slot affects both.
    connect(NewBtn, &QAction::triggered, this, &TMainForm::FileNew);
    connect(OpenBtn, &QAction::triggered, this, &TMainForm::FileOpen);
    connect(SaveBtn, &QAction::triggered, this, &TMainForm::FileSave);
    // The zoom buttons call commands of their own, while the menu items jump straight to a fixed
    // scale through SetScale.
    connect(ZoomBtn, &QAction::triggered, this, &TMainForm::ViewMainWndZoom);
    connect(UnZoomBtn, &QAction::triggered, this, &TMainForm::ViewMainWndUnZoom);
    connect(FoodBtn, &QAction::triggered, this, &TMainForm::ViewMainWndFood);
    connect(ChemBtn, &QAction::triggered, this, &TMainForm::ViewMainWndChem);
    connect(OrgsBtn, &QAction::triggered, this, &TMainForm::ViewOrgs);
    connect(MapBtn, &QAction::triggered, this, &TMainForm::ViewMap);
    connect(GraphBtn, &QAction::triggered, this, &TMainForm::ViewGraph);
    connect(DebugBtn, &QAction::triggered, this, &TMainForm::ViewDebug);
    connect(ToolsBtn, &QAction::triggered, this, &TMainForm::ViewTools);

    RunBtn = MakeAction(this, "RunBtn", "Spustit", "Spustit|Spustí simulaci.");
    // Checkable like RunItem, so its mark too has to be kept in step with the running state by
    // code.
    RunBtn->setCheckable(true);
    RunBtn->setIcon(RunItem->icon());
    StepBtn = MakeAction(this, "StepBtn", "Krok vpřed", "Krok vpřed|Provede jeden krok simulace.");
    StepBtn->setIcon(StepItem->icon());
    SpeedTrack = new QSlider(Qt::Horizontal, SimulationBar);
    SpeedTrack->setObjectName("SpeedTrack");
    SpeedTrack->setFixedWidth(150);
    // The slider starts at 0, so this range pushes its value to 1, the lowest allowed.
    // SpeedTrackChange therefore gets values from 1 to 1000 and never 0.
    SpeedTrack->setRange(1, 1000);
    // A page step equals the tick distance: one page up from 300 gives 400, and from 950 it stops
    // at 1000.
    SpeedTrack->setPageStep(100);
    SpeedTrack->setTickInterval(100);
    SpeedTrack->setTickPosition(QSlider::TicksBelow);
    // Without a focus policy a click on the slider leaves the keyboard focus where it was, so the
    // arrow keys do not start to move it.
    SpeedTrack->setFocusPolicy(Qt::NoFocus);
    SetHint(SpeedTrack, U("Rychlost (pomalu <---> rychle)|Změní rychlost provádění simulace."));
    SimulationBar->addAction(RunBtn);
    SimulationBar->addAction(StepBtn);
    SimulationBar->addWidget(SpeedTrack);
    connect(RunBtn, &QAction::triggered, this, &TMainForm::SimulationRun);
    connect(StepBtn, &QAction::triggered, this, &TMainForm::SimulationStep);
    // Connected last, so the jump from 0 to 1 made by setRange does not call the handler while the
    // window is being built. Unlike triggered, valueChanged is also emitted when code calls
    // setValue with a new value.
    connect(SpeedTrack, &QSlider::valueChanged, this, &TMainForm::SpeedTrackChange);
}

// Builds the status bar with its starting texts. It has to exist before the first step rate
// arrives, because CreateComforts sends that text to SpeedPanel.
void TMainForm::CreateStatusBar() {
    StatusBar = new TStatusBar(this);
    StatusBar->setObjectName("StatusBar");
    // One width per panel, in panel order. If PanelCount grows, the missing entries silently
    // become 0; if it shrinks, the list no longer compiles.
    const int widths[TStatusBar::PanelCount] = {80, 100, 90, 70, 150, 0, 50};
    for (int i = 0; i < TStatusBar::PanelCount; ++i)
        StatusBar->SetPanelWidth(i, widths[i]);
    // The starting texts stand until the first update; 100% corresponds to scale 16 in ZoomLevels.
    StatusBar->SetPanelText(TStatusBar::CyclePanel, U("Cyklus: 0"));
    StatusBar->SetPanelText(TStatusBar::CountPanel, U("Organismů: 0"));
    StatusBar->SetPanelText(TStatusBar::ZoomPanel, U("Zvětšení: 100%"));
    // This panel has no text of its own here: its content comes from the DrawPanel callback set
    // below.
    StatusBar->SetOwnerDraw(TStatusBar::ProgressPanel, true);
    StatusBar->setToolTip(U("• Cyklus - počet okének od začátku simulace\r\n"
                            "• Organismů - počet organismů v prostředí\r\n"
                            "• Zvětšení - měřítko zobrazení\r\n"
                            "• [x, y] P = p, C = c - souřadnice kurzoru myši a množství potravy a "
                            "chemikálií, které se na těchto souřadnicích nacházejí"));
    // The callback keeps a plain pointer to the window. That holds because the bar is the window's
    // child and is deleted with it.
    StatusBar->DrawPanel = [this](QPainter& painter, int panel, const QRect& rect) {
        StatusBarDrawPanel(painter, panel, rect);
    };
    connect(StatusBar, &TStatusBar::DoubleClicked, this, &TMainForm::StatusBarDblClick);
    setStatusBar(StatusBar);
}

// The two file dialogs are made once and reused, so whatever is set on them here applies to later
// uses too, unless a command changes it.
void TMainForm::CreateDialogs() {
    // Both dialogs share the list; its first entry is the one offered at the start.
    const QStringList filters = {U("Prostředí (*.env)"), U("Všechny soubory (*)")};
    OpenDlg = new QFileDialog(this);
    OpenDlg->setObjectName("OpenDlg");
    OpenDlg->setAcceptMode(QFileDialog::AcceptOpen);
    // The open dialog accepts just a file that exists, whereas the save dialog below also takes a
    // new name.
    OpenDlg->setFileMode(QFileDialog::ExistingFile);
    SaveDlg = new QFileDialog(this);
    SaveDlg->setObjectName("SaveDlg");
    SaveDlg->setAcceptMode(QFileDialog::AcceptSave);
    SaveDlg->setFileMode(QFileDialog::AnyFile);
    for (QFileDialog* dialog : {OpenDlg, SaveDlg}) {
        dialog->setNameFilters(filters);
        // A name typed without an extension gets this one: "world" becomes "world.env", while
        // "world.txt" is kept.
        dialog->setDefaultSuffix(QStringLiteral("env"));
        // With this option off the save dialog asks before an existing file is replaced.
        dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    }
    // Both start in the same folder but are separate members, so opening and saving can each go on
    // from a folder of its own.
    OpenInitialDir = SaveInitialDir = DefaultWorldFolder();
}
