/*
 * Maps an errno value to a message text through a single switch, without reading errno itself, so
 * the caller must save the value before other calls change it.
 */
#include "core/base/ErrnoText.h"

#include <cerrno>
#include <cstring>

std::string ErrnoText(int error) {
    switch (error) {
    case ENOENT: return "soubor nebo složka neexistuje";
    // Both codes share one text, so the message does not tell them apart.
    case EACCES:
    case EPERM: return "přístup odepřen";
    case ENOSPC: return "na disku není místo";
    case EDQUOT: return "překročena disková kvóta";
    case EROFS: return "systém souborů je jen pro čtení";
    case EISDIR: return "jde o složku, ne o soubor";
    case ENOTDIR: return "část cesty není složka";
    case ENAMETOOLONG: return "jméno je příliš dlouhé";
    case EEXIST: return "soubor již existuje";
    case EFBIG: return "soubor je příliš velký";
    case EMFILE:
    case ENFILE: return "příliš mnoho otevřených souborů";
    case EIO: return "chyba vstupu nebo výstupu";
    case EBADF: return "soubor není otevřen";
    case ELOOP: return "příliš mnoho symbolických odkazů";
    case EBUSY: return "soubor je používán";
    case EXDEV: return "nelze přesunout mezi systémy souborů";
    // The library's text is copied at once, since a later strerror call may overwrite it.
    default: return std::string(std::strerror(error)) + " (chyba " + std::to_string(error) + ")";
    }
}
