/*
 * Runs each File command as a chain of questions, work on the document and news to the window. The
 * unsaved-changes question comes first wherever the world is to be replaced or the window closed,
 * and a cancelled answer ends the command. Open and Save As set the name before the work, because
 * the document reads and writes by its FileName; the flags change only once the work has
 * succeeded.
 */
#include "document/FileCommands.h"

#include <filesystem>

namespace {

// Shows the hourglass while the document works, also when the work fails.
class TBusy {
public:
    explicit TBusy(IDocumentWindow& window) : Window(window) { Window.SetBusy(true); }
    ~TBusy() { Window.SetBusy(false); }
    TBusy(const TBusy&) = delete;
    TBusy& operator=(const TBusy&) = delete;

private:
    IDocumentWindow& Window;
};

std::string FolderOf(const std::string& fileName) {
    return std::filesystem::path(fileName).parent_path().string();
}

} // namespace

std::string TFileCommands::Caption() const {
    return Doc.Title + " - Zymora";
}

std::string TFileCommands::SaveChangesQuestion(const std::string& name) {
    return "Uložit změny v souboru \"" + name + "\"?";
}

bool TFileCommands::QuerySave(const std::string& name) {
    if (!Doc.Modified) return true;
    switch (Window.AskSaveChanges(SaveChangesQuestion(name))) {
    // Saving can be cancelled too: an untitled document goes on to Save As, and cancelling there
    // returns false, which stops the calling command as well.
    case TSaveChangesAnswer::Yes: return FileSave();
    case TSaveChangesAnswer::No: return true;
    case TSaveChangesAnswer::Cancel: break;
    }
    return false;
}

bool TFileCommands::FileNew(bool askSize) {
    if (!QuerySave(Doc.FileName)) return false;
    if (askSize) {
        std::optional<TNewSize> size = Window.AskNewSize();
        if (!size) return false;
        Doc.NewWidth = size->Width;
        Doc.NewHeight = size->Height;
    }
    Doc.SetFileName(UntitledName);
    {
        // The block ends the hourglass before the window refreshes.
        TBusy busy(Window);
        Doc.New();
    }
    Window.DocumentReplaced();
    Doc.Modified = false;
    Doc.HasFile = false;
    return true;
}

bool TFileCommands::FileOpen() {
    if (!QuerySave(Doc.FileName)) return false;
    std::optional<std::string> name = Window.AskOpenFileName(Doc.FileName);
    if (!name) return false;
    return OpenNamed(*name);
}

bool TFileCommands::FileDropped(const std::vector<std::string>& files) {
    if (files.empty()) return false;
    // The question shows the title here, without folder and extension.
    if (!QuerySave(Doc.Title)) return false;
    return OpenNamed(files.front());
}

bool TFileCommands::FileOpenRecovered(const std::string& path) {
    if (!QuerySave(Doc.FileName)) return false;
    {
        // A failed read throws here, before the name and flags are touched.
        TBusy busy(Window);
        Doc.OpenRecovered(path);
    }
    Doc.SetFileName(UntitledName);
    Doc.HasFile = false;
    // Marked as changed because the world is in no file the user has named, so closing asks to
    // save it.
    Doc.Modified = true;
    Window.DocumentReplaced();
    return true;
}

bool TFileCommands::OpenNamed(const std::string& fileName) {
    // Doc.Open reads from FileName, so the new name goes in first and the old one is kept for a
    // failed read.
    const std::string oldName = Doc.FileName;
    const std::string oldTitle = Doc.Title;
    Doc.SetFileName(fileName);
    try {
        TBusy busy(Window);
        Doc.Open();
    } catch (...) {
        Doc.FileName = oldName;
        Doc.Title = oldTitle;
        throw;
    }
    Window.DocumentReplaced();
    Doc.Modified = false;
    Doc.HasFile = true;
    Window.SetDialogFolder(FolderOf(Doc.FileName));
    return true;
}

bool TFileCommands::FileSave() {
    if (!Doc.HasFile) return FileSaveAs();
    {
        TBusy busy(Window);
        Doc.Save();
    }
    Doc.Modified = false;
    Doc.HasFile = true;
    return true;
}

bool TFileCommands::FileSaveAs() {
    std::optional<std::string> name = Window.AskSaveFileName(Doc.FileName);
    if (!name) return false;
    // A failed save keeps the chosen name, while the caption and the flags
    // stay as they were.
    Doc.SetFileName(*name);
    {
        TBusy busy(Window);
        Doc.Save();
    }
    Window.CaptionChanged();
    Doc.Modified = false;
    Doc.HasFile = true;
    Window.SetDialogFolder(FolderOf(Doc.FileName));
    return true;
}

bool TFileCommands::CanClose() {
    return QuerySave(Doc.FileName);
}
