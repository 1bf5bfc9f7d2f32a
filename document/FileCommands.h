// The File commands (New, Open, Save, Save As, a dropped file, closing) as
// the main window runs them, without the widgets: the window answers the
// dialogs and the questions through IDocumentWindow and is told what to
// refresh. Errors of reading and writing are raised to the caller after the
// document's state has been put right; the window shows their text.
#pragma once

#include "document/AppDocument.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class TSaveChangesAnswer { Yes, No, Cancel };

struct TNewSize {
    int32_t Width = 256;
    int32_t Height = 256;
};

class IDocumentWindow {
public:
    virtual ~IDocumentWindow() = default;
    // The size dialog; nothing when it is cancelled.
    virtual std::optional<TNewSize> AskNewSize() = 0;
    // The file dialogs, proposing `proposed` as the name; nothing when cancelled.
    virtual std::optional<std::string> AskOpenFileName(const std::string& proposed) = 0;
    virtual std::optional<std::string> AskSaveFileName(const std::string& proposed) = 0;
    // "Uložit změny v souboru "..."?" with Yes, No and Cancel.
    virtual TSaveChangesAnswer AskSaveChanges(const std::string& question) = 0;
    // The document works (hourglass cursor) until SetBusy(false).
    virtual void SetBusy(bool busy) = 0;
    // The world was replaced: drop the selected organism, update the caption,
    // refresh everything.
    virtual void DocumentReplaced() = 0;
    // The document's name changed: update the caption.
    virtual void CaptionChanged() = 0;
    // Both file dialogs start in `folder` from now on.
    virtual void SetDialogFolder(const std::string& folder) = 0;
};

class TFileCommands {
public:
    TFileCommands(TAppDocument& document, IDocumentWindow& window)
        : Doc(document), Window(window) {}

    // Each returns false when a question or dialog was cancelled, true when
    // the command ran to its end.
    // `askSize` false: the first document at start-up, made without the dialog.
    bool FileNew(bool askSize = true);
    bool FileOpen();
    bool FileSave();
    bool FileSaveAs();
    // Opens the first of the dropped files; the others are ignored.
    bool FileDropped(const std::vector<std::string>& files);
    // Opens the world of a recovery file as a new, unsaved document: it has
    // no name of its own, and Save asks for one.
    bool FileOpenRecovered(const std::string& path);
    // Closing the main window: false keeps it open.
    bool CanClose();

    // The main window's caption and the application's title.
    std::string Caption() const;
    static std::string SaveChangesQuestion(const std::string& name);

private:
    // The unsaved-changes question about `name`: true to go on.
    bool QuerySave(const std::string& name);
    bool OpenNamed(const std::string& fileName);

    TAppDocument& Doc;
    IDocumentWindow& Window;
};
