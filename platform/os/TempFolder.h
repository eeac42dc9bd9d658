// Where diagnostic logs go: the folder named by TEMP, else /tmp.
#pragma once
#include <cstddef>

namespace kova {

// Writes "<folder>/<fileName>" into buf (bounded, always terminated). Returns
// false when the path did not fit; buf then holds an empty string.
bool TempFilePath(const char* fileName, char* buf, size_t bufSize);

// Appends one line (text as given, nothing added) to a log file in the temporary
// folder: open, write, close. Silently does nothing when the file cannot be opened.
void AppendTempLog(const char* fileName, const char* text);

}  // namespace kova
