#include "platform/os/FileDialog.h"

#include <cstring>

#include "platform/ae/SuiteHandler.h"

namespace kova {

bool RunFileDialog(SPBasicSuite* broker, const KOVA_FileDialogRequest& request, FileDialogPath& path) {
  std::memset(path, 0, sizeof path);
  ScopedSuite<KOVA_FileDialogSuite1> dialogs(broker, kKOVAFileDialogSuite, kKOVAFileDialogSuiteVersion1);
  if (!dialogs || !dialogs->RunFileDialog) return false;
  const bool chosen = dialogs->RunFileDialog(&request, path, A_long(sizeof path)) != 0;
  path[sizeof path - 1] = '\0';
  if (!chosen || path[0] == '\0') {
    path[0] = '\0';
    return false;
  }
  return true;
}

std::vector<std::pair<std::string, std::string>> FileDialogFilterPairs(const char* filters) {
  std::vector<std::pair<std::string, std::string>> pairs;
  if (!filters) return pairs;
  const char* p = filters;
  while (*p) {
    std::string description = p;
    p += description.size() + 1;
    std::string pattern = p;
    p += pattern.size() + 1;
    pairs.emplace_back(std::move(description), std::move(pattern));
    if (pairs.back().second.empty()) break;  // a description without a pattern ends the list
  }
  return pairs;
}

}  // namespace kova
