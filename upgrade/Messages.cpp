/*
 * Holds the Czech wording of the message boxes: fixed texts as constants, and one sentence built
 * around a library's name. The header's extern declarations give these constants external linkage;
 * without them each const pointer would be local to this file.
 */
#include "Messages.h"

namespace renovex {

const char* const Caption = "Renovex";

const char* const WrongSystemText =
    "Program Renovex je určen pouze pro Windows 95. Není potřeba ho spouštět na jiných "
    "operačních systémech.\r\n\r\nBližší informace najdete v nápovědě Zymora";

const char* const NothingToUpgradeText =
    "Všechny DLL knihovny potřebné pro běh Zymora jsou již nainstalovány v dostatečné verzi.";

const char* const UpgradeScheduledText =
    "Upgrade DLL knihoven byl dokončen. Před spuštěním Zymora je nutno restartovat počítač, "
    "aby se změny projevily.\r\n\r\nChcete restartovat počátač nyní?";

std::string LibraryFailedText(const std::string& library) {
    return "Chyba při upgradu knihovny \"" + library + "\".";
}

} // namespace renovex
