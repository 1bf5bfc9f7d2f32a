/*
 * Writes the view or the whole world to a PNG file, and records the view into a movie while the
 * simulation steps. Both menu commands hold the world, ask for options and then a file name, and
 * pass the answers to ExportPicture or StartRecording. From then on the runner's Stepped signal
 * drives AfterStep, which has ComposeFrame fill a recorder buffer, until StopRecording finishes
 * the movie. A set `Recorder` is what marks a recording; `StepsHeld`, the item's tick and the
 * title mark go with it.
 */
#include "ui/mainwindow/PictureCommands.h"

#include "core/base/ZymError.h"
#include "core/world/Env.h"
#include "media/MovieRecorder.h"
#include "render/WorldPicture.h"
#include "ui/mainwindow/ExportDialogs.h"
#include "ui/run/SimulationRunner.h"
#include "ui/view/EnvView.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QMessageBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cstdio>
#include <cstring>

namespace {

const char RecordingMark[] = " – nahrává se video";

QString U(const char* text) {
    return QString::fromUtf8(text);
}

void ShowError(QWidget* parent, const EZymError& e) {
    QMessageBox::critical(parent, U("Chyba"), QString::fromStdString(e.what()));
}

} // namespace

TPictureCommands::TPictureCommands(QWidget* window, TEnvView& view, TSimulationRunner& runner,
                                   TExportDialogs& exports)
    : QObject(window), Window(window), Exports(exports), Runner(runner), View(view) {
    ExportItem = new QAction(U("Exportovat &obrázek…"), window);
    ExportItem->setObjectName("ExportPictureItem");
    ExportItem->setStatusTip(U("Uloží pohled nebo celé prostředí jako obrázek PNG."));
    RecordItem = new QAction(U("&Nahrávat video…"), window);
    RecordItem->setObjectName("RecordMovieItem");
    RecordItem->setCheckable(true);
    RecordItem->setStatusTip(
        U("Nahrává pohled během simulace do videa MP4 nebo WebM; znovu zvolením skončí."));
    connect(ExportItem, &QAction::triggered, this, &TPictureCommands::ExportCommand);
    connect(RecordItem, &QAction::triggered, this, &TPictureCommands::RecordCommand);
    // After the main window's own slot, which has composed the view.
    connect(&runner, &TSimulationRunner::Stepped, this, &TPictureCommands::AfterStep);
}

// A movie still recording when the window closes is completed, not lost.
TPictureCommands::~TPictureCommands() {
    // An exception leaving a destructor would end the program, so a movie that cannot be finished
    // is only reported on stderr.
    try {
        StopRecording();
    } catch (const EZymError& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
}

int64_t TPictureCommands::RecordedFrames() const {
    return Recorder ? Recorder->Frames() : 0;
}

void TPictureCommands::ComposeView(QImage& target) {
    const QRect visible = View.VisibleRect();
    if (visible.isEmpty()) throw EZymError("Pohled je prázdný, není co uložit.");
    // The picture is allocated again only when its size or format differs; a null image passed in
    // always gets one here.
    if (target.size() != visible.size() || target.format() != QImage::Format_RGB32)
        target = QImage(visible.size(), QImage::Format_RGB32);
    Composer.Compose(Runner.Frame(), View.Background, View.Scale(), View.Layers(), nullptr, visible,
                     target);
}

void TPictureCommands::ExportPicture(const QString& path, int32_t scale) {
    QImage picture;
    // Zooms start at 1, so 0 is free to mean the view as shown. Only that case raises an error for
    // an empty view.
    if (scale == 0) {
        ComposeView(picture);
    } else {
        ComposeWorldPicture(Runner.Frame(), scale, View.Layers(), View.Background, Composer,
                            picture);
    }
    SavePngFile(picture, path.toStdString());
}

void TPictureCommands::ExportCommand() {
    // The picture is of the world when the command was chosen, also while
    // its dialogs are open.
    const TWorldHold hold(Runner);
    QDialog dialog(Window);
    dialog.setWindowTitle(U("Exportovat obrázek"));
    auto* view = new QRadioButton(U("&Pohled, jak je zobrazen"), &dialog);
    auto* world = new QRadioButton(U("&Celé prostředí ve zvětšení:"), &dialog);
    auto* zoom = new QComboBox(&dialog);
    // Scale 16 is 100 %, so the entries run from 6.25 % (1) to 400 % (64), each with its scale as
    // the item's data.
    for (int32_t scale = 1; scale <= 64; scale *= 2)
        zoom->addItem(QLocale().toString(scale / 16.0 * 100.0, 'g', 4) + " %", scale);
    // findData gives -1 for a view scale that is not in the list; index 4, which is scale 16 or
    // 100 %, is then chosen.
    zoom->setCurrentIndex(zoom->findData(View.Scale()) >= 0 ? zoom->findData(View.Scale()) : 4);
    view->setChecked(true);
    zoom->setEnabled(false);
    connect(world, &QRadioButton::toggled, zoom, &QWidget::setEnabled);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(view);
    layout->addWidget(world);
    layout->addWidget(zoom);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) return;
    const int32_t scale = world->isChecked() ? zoom->currentData().toInt() : 0;
    int filter = 0;
    const std::optional<QString> chosen = Exports.Ask(TExportKind::Picture, U("Exportovat obrázek"),
                                                      {U("Obrázky PNG (*.png)")}, filter);
    if (!chosen) return;
    QString path = *chosen;
    // Any other ending is kept and extended: "a.jpg" becomes "a.jpg.png", while "a.PNG" stays.
    if (!path.endsWith(".png", Qt::CaseInsensitive)) path += ".png";
    try {
        ExportPicture(path, scale);
    } catch (const EZymError& e) {
        ShowError(Window, e);
    }
}

void TPictureCommands::StartRecording(const QString& path, int32_t every) {
    QImage first;
    // Composing comes first: an empty view raises its error before any recorder is made, and the
    // picture's size fixes the movie's.
    ComposeView(first);
    Recorder = std::make_unique<TMovieRecorder>(path.toStdString(), first.width(), first.height());
    // Zero or a negative interval counts as 1. The present view is pushed at once as the first
    // frame, so with 3 the next ones follow steps 3, 6 and 9.
    Every = std::max(every, 1);
    StepsSinceFrame = 0;
    Recorder->Push(reinterpret_cast<const uint32_t*>(first.constBits()), first.bytesPerLine());
    StepsHeld.emplace(Runner);
    ShowRecording(true);
}

void TPictureCommands::StopRecording() {
    // Without a recording this does nothing, so the destructor can call it unconditionally.
    if (!Recorder) return;
    // The recorder is taken out of the member before Finish, which may raise an error: by then the
    // hold, the tick and the title are already reset, and Recording() is false.
    std::unique_ptr<TMovieRecorder> recorder = std::move(Recorder);
    StepsHeld.reset();
    if (RecordItem) ShowRecording(false);
    recorder->Finish();
}

// The view's size when recording started is the movie's size; a smaller view
// later leaves the rest of the frame black, a larger one is cut. The frame
// is made in the recorder's buffer: copied from the picture the view has
// just composed, with the selection marker taken out, or composed afresh
// when the view has none of this cycle.
void TPictureCommands::AfterStep() {
    // Steps are counted only while recording, because the first test ends the condition when there
    // is no recorder.
    if (!Recorder || ++StepsSinceFrame < Every) return;
    StepsSinceFrame = 0;
    try {
        const int32_t w = Recorder->Width(), h = Recorder->Height();
        // The image wraps the recorder's own memory without copying or owning it, so drawing into
        // it fills the frame that Commit then queues. Rows are w * 4 bytes, 2560 for a width of
        // 640.
        QImage frame(reinterpret_cast<uchar*>(Recorder->NextFrame()), w, h,
                     qsizetype(w) * qsizetype(sizeof(uint32_t)), QImage::Format_RGB32);
        ComposeFrame(frame);
        Recorder->Commit();
    } catch (const EZymError& e) {
        // The recording is given up before the error box opens. The box runs its own event loop,
        // and a step arriving meanwhile must find no recorder.
        Recorder.reset();
        StepsHeld.reset();
        ShowRecording(false);
        ShowError(Window, e);
    }
}

void TPictureCommands::ComposeFrame(QImage& frame) {
    const TWorldFrame& world = Runner.Frame();
    const QRect visible = View.VisibleRect();
    // The area starts at the view's top left corner but has the movie's size. When the view has
    // shrunk it therefore reaches past the view into the world; only what lies beyond the world's
    // edge falls outside `inside`.
    const QRect area(visible.topLeft(), frame.size());
    const QRect inside =
        area.intersected(QRect(0, 0, world.Width * View.Scale(), world.Height * View.Scale()));
    QPoint origin;
    const TOrg* marked = nullptr;
    const QImage* shown = View.CurrentPicture(origin, marked);
    // Copying needs the whole area to lie within both the world and the view's picture; otherwise
    // the frame is composed below.
    if (shown && inside == area && QRect(origin, shown->size()).contains(area)) {
        const size_t rowBytes = size_t(area.width()) * sizeof(uint32_t);
        const QPoint at = area.topLeft() - origin;
        for (int32_t y = 0; y < area.height(); ++y)
            std::memcpy(frame.scanLine(y),
                        shown->constScanLine(at.y() + y) + size_t(at.x()) * sizeof(uint32_t),
                        rowBytes);
        // The marker is inverted in the copy only, so the picture on screen keeps it.
        Composer.InvertMarker(world, View.Scale(), marked, area, frame);
        return;
    }
    // Compose is asked for `inside` alone, so the rest must be blackened first. A world 400 pixels
    // wide in a 640 pixel frame starting at 0 leaves columns 400 to 639 black.
    if (inside != area) frame.fill(Qt::black);
    if (!inside.isEmpty())
        Composer.Compose(world, View.Background, View.Scale(), View.Layers(), nullptr, inside,
                         frame);
}

void TPictureCommands::RecordCommand() {
    const TWorldHold hold(Runner);
    if (Recorder) {
        try {
            StopRecording();
        } catch (const EZymError& e) {
            ShowError(Window, e);
        }
        return;
    }
    // Choosing a checkable item has already ticked it. The tick is taken back until StartRecording
    // succeeds, so cancelling or failing leaves it off.
    RecordItem->setChecked(false);
    QDialog dialog(Window);
    dialog.setWindowTitle(U("Nahrávat video"));
    auto* every = new QSpinBox(&dialog);
    every->setRange(1, 1000000);
    every->setValue(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QFormLayout(&dialog);
    layout->addRow(U("Snímek po každém &N-tém kroku:"), every);
    layout->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted) return;
    int filter = 0;
    const std::optional<QString> chosen =
        Exports.Ask(TExportKind::Movie, U("Nahrávat video"),
                    {U("Video MP4 (*.mp4)"), U("Video WebM (*.webm)")}, filter);
    if (!chosen) return;
    QString path = *chosen;
    // An extension the encoder knows wins over the chosen filter. Otherwise the filter's index
    // decides: "run" becomes "run.webm" for 1 and "run.mp4" for 0.
    if (!TMovieEncoder::KnownExtension(path.toStdString())) path += filter == 1 ? ".webm" : ".mp4";
    try {
        StartRecording(path, every->value());
    } catch (const EZymError& e) {
        // StartRecording shows the recording as its last act, so after an error only the recorder
        // and the hold need undoing.
        Recorder.reset();
        StepsHeld.reset();
        ShowError(Window, e);
    }
}

void TPictureCommands::ShowRecording(bool on) {
    RecordItem->setChecked(on);
    const QString mark = U(RecordingMark);
    QString title = Window->windowTitle();
    // An old mark is removed first, so repeated calls never add a second one, and a title set
    // without the mark meanwhile is left whole.
    if (title.endsWith(mark)) title.chop(mark.size());
    Window->setWindowTitle(on ? title + mark : title);
}
