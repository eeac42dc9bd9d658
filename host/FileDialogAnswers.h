// The file dialogs the effect shows (through "KOVA File Dialog Suite"), and
// the answer kova-host gives them: the path the user named on the command line
// (--file), or a cancel when none was named. Nothing else chooses a path.
#pragma once
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/os/FileDialogSuite.h"

namespace kova::host {

struct FileDialogShown {
  A_long kind = 0;  // KOVA_FileDialog_SAVE or _OPEN
  A_u_long flags = 0;
  std::optional<std::string> default_extension;
  std::vector<std::pair<std::string, std::string>> filters;  // description, pattern
  A_long filter_index = 0;
  std::optional<std::string> answer;  // the path handed back; none when cancelled
  bool answer_too_long = false;       // the path (with its extension) did not fit the buffer
};

class FileDialogAnswers {
 public:
  // The path every later dialog is answered with; none: each is cancelled.
  void SetAnswer(std::optional<std::string> path);
  // The dialog itself: records it, then writes the answer into `path`. A dialog
  // with a default extension gets ".EXT" added to an answer whose file name has
  // none. Returns 1 with the path, 0 when cancelled (no answer, or one that
  // does not fit path_size bytes with its terminator).
  A_long Run(const KOVA_FileDialogRequest* request, char* path, A_long path_size);
  std::vector<FileDialogShown> shown() const;

 private:
  mutable std::mutex mutex_;
  std::optional<std::string> answer_;
  std::vector<FileDialogShown> shown_;
};

// `path` with ".ext" added when its file name (after the last '/') has no
// extension (no '.' after its first character).
std::string WithDefaultExtension(const std::string& path, const std::string& ext);

}  // namespace kova::host
