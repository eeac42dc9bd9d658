/*
 * Stands in for the file dialog: Run() copies the request into a record, answers it from the path
 * last given to SetAnswer(), and keeps the record for shown(). One mutex guards both the answer
 * and the records.
 */
#include "host/FileDialogAnswers.h"

#include <cstring>

#include "platform/os/FileDialogSuite.h"

namespace kova::host {

std::string WithDefaultExtension(const std::string& path, const std::string& ext) {
  if (ext.empty()) return path;
  const size_t slash = path.rfind('/');
  const size_t name = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = path.rfind('.');
  // A leading dot is part of the name: "/tmp/.look" gets the extension, "/tmp/a.png" stays as it
  // is. A dot in a folder name lies before `name` and does not count.
  if (dot != std::string::npos && dot > name) return path;
  return path + "." + ext;
}

void FileDialogAnswers::SetAnswer(std::optional<std::string> path) {
  std::lock_guard<std::mutex> lock(mutex_);
  answer_ = std::move(path);
}

A_long FileDialogAnswers::Run(const KOVA_FileDialogRequest* request, char* path, A_long path_size) {
  // An unusable request returns 0 and leaves no record.
  if (!request || !path || path_size <= 0) return 0;
  std::lock_guard<std::mutex> lock(mutex_);
  FileDialogShown shown;
  shown.kind = request->kind;
  shown.flags = request->flags;
  if (request->default_extension) shown.default_extension = request->default_extension;
  shown.filters = FileDialogFilterPairs(request->filters);
  shown.filter_index = request->filter_index;
  A_long result = 0;
  if (answer_) {
    const std::string chosen = WithDefaultExtension(*answer_, shown.default_extension.value_or(""));
    // Strictly less leaves room for the terminator: ten characters need a path_size of 11.
    if (chosen.size() < size_t(path_size)) {
      std::memcpy(path, chosen.c_str(), chosen.size() + 1);
      shown.answer = chosen;
      result = 1;
    } else {
      shown.answer_too_long = true;
    }
  }
  shown_.push_back(std::move(shown));
  return result;
}

std::vector<FileDialogShown> FileDialogAnswers::shown() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return shown_;
}

}  // namespace kova::host
