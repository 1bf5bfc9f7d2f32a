// Renovex on Windows: a program without a window of its own that talks to the
// user through message boxes. It reads no command line.
#include "Renovex.h"
#include "Win32Platform.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    renovex::TWin32Platform platform;
    return renovex::TRenovex(platform).Run();
}
