/*
 * Holds the program's cursors in a table that RegisterCursors fills and ScreenCursor reads at
 * number - 1. An entry whose picture fails to load stays empty, and ScreenCursor answers with the
 * arrow for it.
 */
#include "ui/widgets/Cursors.h"

#include <QPixmap>

#include <array>
#include <optional>

namespace {

struct TCursorPicture {
    const char* Resource;
    // The hot spot, in pixels from the picture's top left corner.
    int HotX;
    int HotY;
};

// Indexed by number - 1.
constexpr std::array<TCursorPicture, 5> Pictures = {{
    {":/cursors/draghand.png", 16, 15},
    {":/cursors/dropper.png", 9, 21},
    {":/cursors/editmap.png", 1, 1},
    {":/cursors/addorg.png", 0, 0},
    {":/cursors/masskill.png", 0, 0},
}};

// Starts empty, so that no QCursor is constructed before the application object exists.
std::array<std::optional<QCursor>, 5> Table;

} // namespace

void RegisterCursors() {
    for (size_t i = 0; i < Pictures.size(); ++i) {
        QPixmap picture(QString::fromLatin1(Pictures[i].Resource));
        if (!picture.isNull()) Table[i] = QCursor(picture, Pictures[i].HotX, Pictures[i].HotY);
    }
}

QCursor ScreenCursor(int number) {
    if (number >= 1 && number <= int(Table.size()) && Table[size_t(number - 1)])
        return *Table[size_t(number - 1)];
    return QCursor(Qt::ArrowCursor);
}
