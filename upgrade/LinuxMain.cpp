// Renovex on Linux: the same logic as on Windows, which finds that the system
// is not Windows 95, says so and ends with exit code 0.
#include "LinuxPlatform.h"
#include "Renovex.h"

#include <QApplication>

#include <memory>

int main(int argc, char* argv[]) {
    // The program reads no arguments; Qt may take its own from them.
    const bool gui = renovex::DisplayAvailable();
    std::unique_ptr<QApplication> app;
    if (gui) app = std::make_unique<QApplication>(argc, argv);
    renovex::TLinuxPlatform platform(gui);
    return renovex::TRenovex(platform).Run();
}
