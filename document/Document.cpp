/*
 * Splits the title out of a file's path.
 */
#include "document/Document.h"

void TDocument::SetFileName(const std::string& name) {
    FileName = name;
    const size_t slash = name.rfind('/');
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = name.rfind('.');
    // In "/a.b/c" the dot belongs to the folder, so the title is "c".
    if (dot == std::string::npos || dot < start) dot = name.size();
    Title = name.substr(start, dot - start);
}
