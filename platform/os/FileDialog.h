// The open and save file dialogs: a request and a 260-character path buffer.
// The dialog itself is the host's (KOVA File Dialog Suite); a host without it
// cannot show a dialog, which counts as cancelled.
#pragma once
#include <cstddef>

#include "platform/os/FileDialogSuite.h"

namespace kova {

// Bytes of the path buffer, its terminator included.
inline constexpr size_t kFileDialogPathSize = 260;

using FileDialogPath = char[kFileDialogPathSize];

// Shows the dialog of `request` through the host's suite. True with a
// non-empty, terminated path in `path`; false (path empty) when the user
// cancelled or the host has no dialog.
bool RunFileDialog(SPBasicSuite* broker, const KOVA_FileDialogRequest& request, FileDialogPath& path);

// The function that shows a dialog: RunFileDialog, or a test's stand-in.
using FileDialogFunction = bool (*)(SPBasicSuite* broker, const KOVA_FileDialogRequest& request,
                                    FileDialogPath& path);

}  // namespace kova
