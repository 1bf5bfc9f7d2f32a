// Czech descriptions of the system's error numbers, for the messages of
// file operations. The C library's own texts follow the process's locale,
// which is English on most machines, so the common errors are spelled out
// here; any other number gives the library's text with the number.
#pragma once

#include <string>

std::string ErrnoText(int error);
