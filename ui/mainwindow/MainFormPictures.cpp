// The main window's picture and movie commands: made once the view and the
// runner exist, placed in the File menu above "Konec"; and the graph
// window's picture, from that window's context menu.
#include "ui/mainwindow/AppMainForm.h"
#include "ui/mainwindow/PictureCommands.h"
#include "ui/windows/GraphPicture.h"
#include "ui/windows/GraphWindow.h"

#include "core/base/ZymError.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>

// Two separate set-ups. The first hands the view and the runner to the picture commands and puts
// their two actions into the File menu, so all of these must exist before the call. The second
// gives the graph window an action whose handler asks for a file name, settles its extension and
// saves the graph's image.
void TMainForm::CreatePictureCommands() {
    Pictures = new TPictureCommands(this, *View, *SimulationRunner);
    FileMenu->insertAction(QuitItem, Pictures->ExportPictureItem());
    FileMenu->insertAction(QuitItem, Pictures->RecordMovieItem());
    FileMenu->insertSeparator(QuitItem);
}

void TMainForm::CreateGraphPictureCommand() {
    TGraphForm* graph = Secondary.Graph;
    GraphPictureItem = new QAction(QString::fromUtf8("Exportovat obrázek &grafu…"), graph);
    GraphPictureItem->setObjectName("GraphPictureItem");
    // With this policy Qt builds the context menu from the widget's own actions, so adding the
    // action below is enough.
    graph->setContextMenuPolicy(Qt::ActionsContextMenu);
    graph->addAction(GraphPictureItem);
    connect(GraphPictureItem, &QAction::triggered, this, [this, graph] {
        QString selected;
        const QString path = QFileDialog::getSaveFileName(
            this, QString::fromUtf8("Exportovat obrázek grafu"), QString(),
            QString::fromUtf8("Obrázky PNG (*.png);;Obrázky SVG (*.svg)"), &selected);
        if (path.isEmpty()) return;
        QString named = path;
        // The format chosen in the dialog counts only when the name has neither extension: "graf"
        // becomes "graf.svg" under the SVG filter, while "graf.PNG" stays as typed.
        if (!named.endsWith(".png", Qt::CaseInsensitive) &&
            !named.endsWith(".svg", Qt::CaseInsensitive))
            named += selected.contains("svg") ? ".svg" : ".png";
        try {
            SaveGraphPicture(*graph->GraphImage, named);
        } catch (const EZymError& e) {
            ShowError(QString::fromStdString(e.what()));
        }
    });
}
