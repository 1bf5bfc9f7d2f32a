// The File menu's pictures and movies: "Exportovat obrázek…" writes the view
// as shown, or the whole world at a chosen zoom with the view's layers, to a
// PNG file; "Nahrávat video…" records the view after every N-th step while
// the simulation runs, until the item is chosen again, to MP4 (H.264) or WebM
// (VP9). Each frame is made on the UI thread right in a buffer of the
// recorder's queue, from the picture the view composed for the step when it
// has one (so recording costs little more than a copy), else composed; the
// encoding runs on the recorder's own thread (media/MovieRecorder.h). While
// recording, the window's title says so.
#pragma once

#include "render/ViewComposer.h"
#include "ui/run/SimulationRunner.h"

#include <QImage>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QWidget;
class TEnv;
class TEnvView;
class TExportDialogs;
class TMovieRecorder;

class TPictureCommands : public QObject {
    Q_OBJECT
public:
    // Pictures are drawn from the runner's frame of the world; the file
    // names are asked through `exports`.
    TPictureCommands(QWidget* window, TEnvView& view, TSimulationRunner& runner,
                     TExportDialogs& exports);
    ~TPictureCommands() override;

    QAction* ExportPictureItem() const { return ExportItem; }
    QAction* RecordMovieItem() const { return RecordItem; }
    bool Recording() const { return Recorder != nullptr; }
    // Frames queued for the movie being recorded; 0 when none is.
    int64_t RecordedFrames() const;

    // Without dialogs, for the menu commands and tests: writes the picture
    // (scale 0: the view as shown) or starts recording the view to `path`
    // after every `every`-th step. Errors raise EZymError (Czech).
    void ExportPicture(const QString& path, int32_t scale);
    void StartRecording(const QString& path, int32_t every);
    // Completes the movie; raises EZymError when it cannot be written.
    void StopRecording();
    // Makes the frame a recording takes after a step in `frame` (RGB32, the
    // movie's size): the view's visible part as shown, without the
    // selection marker, black beyond the world.
    void ComposeFrame(QImage& frame);

private:
    void ExportCommand();
    void RecordCommand();
    void AfterStep();
    void ComposeView(QImage& target);
    void ShowRecording(bool on);

    QWidget* Window;
    TExportDialogs& Exports;
    TSimulationRunner& Runner;
    TEnvView& View;
    QAction* ExportItem;
    QAction* RecordItem;
    TViewComposer Composer;
    std::unique_ptr<TMovieRecorder> Recorder;
    // While recording, the world's steps do not run beside the drawing: the
    // encoder's thread needs the second core more (at 10,000 organisms
    // recording cost 44-74 % of the ticks with three busy threads on two
    // cores, and 1-8 % with steps and drawing one after the other).
    std::optional<TWholeTicks> StepsHeld;
    int32_t Every = 1;
    int64_t StepsSinceFrame = 0;
    QString TitleBeforeRecording;
};
