// The File menu's picture and movie commands, wired into the main window:
// the exported view is what the view shows, the whole world comes at the
// chosen zoom, and a recording takes a frame at its start and after every
// N-th step until it is stopped; the graph window's picture as PNG or SVG.
#include "UiFixture.h"

#include "core/base/ZymError.h"
#include "core/world/Env.h"
#include "render/ViewComposer.h"
#include "tests/support/WorldCheck.h"
#include "ui/mainwindow/PictureCommands.h"
#include "ui/tools/OrgSelection.h"
#include "ui/view/EnvView.h"
#include "ui/windows/GraphAxes.h"
#include "ui/windows/GraphPicture.h"
#include "ui/windows/GraphWindow.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>

#include <vector>

namespace {

// The File menu's item named `name`, and whether "Konec" comes after it.
QAction* FileItem(TTestMainForm& form, const char* name, bool* beforeQuit) {
    const QList<QAction*> items = form.findChild<QMenu*>("FileMenu")->actions();
    for (int i = 0; i < items.size(); ++i)
        if (items[i]->objectName() == name) {
            *beforeQuit = items.indexOf(form.findChild<QAction*>("QuitItem")) > i;
            return items[i];
        }
    return nullptr;
}

} // namespace

TEST_F(MainFormTest, ExportPictureWritesTheViewOrTheWholeWorld) {
    Start();
    Env().AddUserOrg("Vornik", 3, 4);
    bool beforeQuit = false;
    QAction* item = FileItem(*Form, "ExportPictureItem", &beforeQuit);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QString::fromUtf8("Exportovat &obrázek…"));
    EXPECT_TRUE(beforeQuit);

    Form->EnvView().DrawView();
    const QString view = Config.path() + "/pohled.png";
    Form->FileMenu().Pictures().ExportPicture(view, 0);
    const QImage shown = ViewPicture();
    const QImage written = QImage(view).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(written.size(), Form->EnvView().VisibleRect().size());
    EXPECT_EQ(written, shown.copy(QRect(QPoint(0, 0), written.size())));

    const QString world = Config.path() + "/svet.png";
    Form->FileMenu().Pictures().ExportPicture(world, 2);
    EXPECT_EQ(QImage(world).size(), QSize(Env().Width * 2, Env().Height * 2));
}

TEST_F(MainFormTest, RecordMovieTakesEveryNthStepUntilStopped) {
    Start();
    Env().AddUserOrg("Vornik", 10, 10);
    bool beforeQuit = false;
    QAction* item = FileItem(*Form, "RecordMovieItem", &beforeQuit);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QString::fromUtf8("&Nahrávat video…"));
    EXPECT_TRUE(beforeQuit);

    const QString movie = Config.path() + "/beh.webm";
    const QString title = Form->windowTitle();
    Form->FileMenu().Pictures().StartRecording(movie, 2);
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(Form->windowTitle().startsWith(title));
    EXPECT_NE(Form->windowTitle(), title) << "the title says it records";
    for (int i = 0; i < 5; ++i)
        Action("StepItem")->trigger();
    EXPECT_EQ(Form->FileMenu().Pictures().RecordedFrames(), 3) << "the start, steps 2 and 4";

    // While it records, running steps do not go beside the drawing (the
    // encoder wants the second core); once it stops, they do again.
    int drawn = 0, beside = 0;
    QObject::connect(&Form->Runner(), &TSimulationRunner::Stepped, Form.get(), [&] {
        ++drawn;
        beside += Form->Runner().StepInProgress();
    });
    Form->Runner().SetInterval(TSimulationRunner::MinInterval);
    Action("RunItem")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return drawn >= 5; }, 5000));
    Action("RunItem")->trigger();
    EXPECT_EQ(beside, 0);

    Form->FileMenu().Pictures().StopRecording();
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(Form->windowTitle(), title);
    EXPECT_GT(QFileInfo(movie).size(), 0);
    Action("RunItem")->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return beside > 0; }, 5000));
    Action("RunItem")->trigger();
}

// A frame after a step is the view's visible part without the selection
// marker, whether it is copied from the picture the view composed for the
// step or composed afresh: without double buffering, with the organisms
// hidden (the view then shows no marker to take out), and after a step the
// view has not drawn (its picture is of the world before the last kills and
// the step).
TEST_F(MainFormTest, MovieFrameIsTheViewWithoutTheSelectionMarker) {
    Start();
    TEnvView& view = Form->EnvView();
    Env().Generator().Seed(3);
    for (int i = 0; i < 400; ++i)
        Env().AddUserOrg("Vornik", Env().Random(Env().Width), Env().Random(Env().Height));
    const QPoint middle = view.CellAt(view.VisibleRect().center());
    TOrg* selected = Env().AddUserOrg("Vornik", middle.x(), middle.y());
    Form->Selection().Select(selected);
    const struct {
        const char* Name;
        bool Buffered, Drawn;
        int32_t Layers;
    } cases[] = {
        {"copied from the view", true, true, LayerFood | LayerOrgs},
        {"without double buffering", false, true, LayerFood | LayerOrgs},
        {"organisms hidden", true, true, LayerFood},
        {"copied again", true, true, LayerFood | LayerChem | LayerOrgs},
        {"a step the view has not drawn", true, false, LayerFood | LayerChem | LayerOrgs},
    };
    for (const auto& c : cases) {
        // Either change makes the view's picture stale: only when needed.
        if (view.DoubleBuffer() != c.Buffered) view.SetDoubleBuffer(c.Buffered);
        if (view.Layers() != c.Layers) view.SetLayers(c.Layers);
        if (c.Drawn) {
            Action("StepItem")->trigger();
        } else {
            for (TOrg* org : std::vector<TOrg*>(Env().Orgs()))
                if (org != selected) Form->Doc().KillOrganism(org);
            Form->Doc().Step();
        }
        ASSERT_EQ(Form->Selection().Org(), selected) << c.Name << ": the marker is there";
        const QRect visible = view.VisibleRect();
        QImage frame(visible.size(), QImage::Format_RGB32);
        Form->FileMenu().Pictures().ComposeFrame(frame);
        QImage expected(visible.size(), QImage::Format_RGB32);
        TViewComposer composer;
        TWorldFrame world;
        world.Capture(Env());
        composer.Compose(world, view.Background, view.Scale(), c.Layers, nullptr, visible,
                         expected);
        EXPECT_TRUE(frame == expected) << c.Name;
    }
    EXPECT_EQ(CheckWorld(Env()), "");
}

TEST_F(MainFormTest, GraphPictureGoesToPngOrSvgWithAxesAndList) {
    Start();
    TGraphForm* graph = Form->Windows().Graph;
    ASSERT_NE(graph, nullptr);
    EXPECT_TRUE(graph->actions().contains(Action("GraphPictureItem"))) << "its context menu";
    graph->show();
    for (int32_t slot = 0; slot < HistorySlots; ++slot)
        Env().SetHistory(slot, 0, 1234567);
    Env().SetMaxCount(1234567);
    graph->RefreshGraph();

    // The picture is the window's graph: axes and list beside the plot.
    Form->ExportNames = {Config.path() + "/graf"};
    Action("GraphPictureItem")->trigger();
    const QImage png(Config.path() + "/graf.png");
    EXPECT_EQ(png.size(), graph->Shown().size());
    EXPECT_GT(png.width(), graph->GraphScroll->viewport()->width() + graph->ValueAxis->width());

    // The SVG holds its numbers and names as text.
    const QString svg = Config.path() + "/graf.SVG";
    SaveGraphPicture(graph->Shown(), svg);
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains("<svg"));
    const QString species = QString::fromStdString(Env().GetSpeciesName(0));
    for (const QString& word : {species, QStringLiteral("1234567"), QString::fromUtf8("Počet")})
        EXPECT_TRUE(text.contains(QRegularExpression("<text[^>]*>[^<]*" + word)))
            << word.toStdString();

    const QString other = Config.path() + "/graf.bmp";
    EXPECT_THROW(SaveGraphPicture(graph->Shown(), other), EZymError);
    EXPECT_FALSE(QFileInfo::exists(other));
    for (int32_t slot = 0; slot < HistorySlots; ++slot)
        Env().SetHistory(slot, 0, 0);
    Env().SetMaxCount(0);
}
