// TDocument: a document with a file name, a title and two flags; what making,
// reading and writing it means is left to the class that derives from it.
#pragma once

#include <string>

// The name of a document that has never been opened or saved.
inline constexpr char UntitledName[] = "(beze jména)";

class TDocument {
public:
    TDocument() = default;
    virtual ~TDocument() = default;
    TDocument(const TDocument&) = delete;
    TDocument& operator=(const TDocument&) = delete;

    // FileName := name; Title := name without its extension (from the last
    // dot after the last '/') and without its folder. "(beze jména)" stays
    // as it is; "a.b.env" gives "a.b"; a name without extension stays whole.
    void SetFileName(const std::string& name);

    // Makes a fresh document.
    virtual void New() = 0;
    // Writes the document to FileName.
    virtual void Save() = 0;
    // Reads the document from FileName.
    virtual void Open() = 0;

    std::string FileName = UntitledName; // full path, or the placeholder
    std::string Title = UntitledName;
    bool HasFile = false;  // opened from or saved to FileName
    bool Modified = false; // has changes that are not saved
};
