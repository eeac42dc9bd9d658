// The dialogs through which the user picks a preset file: save for the export,
// open for the load. Both list ".kova" files first and all files second.
#pragma once
#include "platform/os/FileDialogSuite.h"

namespace kova {

// Description and pattern pairs, the list ended by an empty text (the array's
// own terminator).
inline constexpr char kPresetFileFilters[] = "KOVA Preset (*.kova)\0*.kova\0All Files (*.*)\0*.*\0";
inline constexpr char kPresetFileExtension[] = "kova";

// Asks before overwriting; the folder must exist; the process's current folder
// is kept. A name typed without an extension gets ".kova".
inline constexpr KOVA_FileDialogRequest kPresetSaveDialog{
    KOVA_FileDialog_SAVE,
    KOVA_FileDialogFlag_OVERWRITE_PROMPT | KOVA_FileDialogFlag_PATH_MUST_EXIST | KOVA_FileDialogFlag_NO_CHANGE_DIR,
    kPresetFileExtension, kPresetFileFilters, 1};

// The file and its folder must exist; the process's current folder is kept.
inline constexpr KOVA_FileDialogRequest kPresetOpenDialog{
    KOVA_FileDialog_OPEN,
    KOVA_FileDialogFlag_FILE_MUST_EXIST | KOVA_FileDialogFlag_PATH_MUST_EXIST | KOVA_FileDialogFlag_NO_CHANGE_DIR,
    nullptr, kPresetFileFilters, 1};

}  // namespace kova
