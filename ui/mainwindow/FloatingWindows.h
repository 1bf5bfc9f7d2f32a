// Floating tool windows (map, graph, information, tools) are transient for
// the main window, but a window manager may still stack the main window over
// them: when they were mapped before it, or when it is activated again after
// a question box. Each activation of the main window raises them again; the
// first one also maps again those shown before the main window was managed.
#pragma once

class QMainWindow;

void KeepFloatingWindowsAbove(QMainWindow& window);
