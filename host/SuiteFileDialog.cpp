/*
 * Offers the file dialog suite by passing each request to the current session's file dialogs.
 */
#include "host/CurrentCall.h"
#include "host/HostSuites.h"
#include "host/Session.h"

namespace kova::host {
namespace {

A_long RunFileDialog(const KOVA_FileDialogRequest* request, char* path, A_long path_size) {
  // The path is emptied before the session lookup, so it holds a terminated string even when no
  // session is current.
  if (path && path_size > 0) path[0] = '\0';
  Session* session = CurrentSession();
  return session ? session->file_dialogs().Run(request, path, path_size) : 0;
}

const KOVA_FileDialogSuite1 kFileDialogs{RunFileDialog};

}  // namespace

const KOVA_FileDialogSuite1* FileDialogSuite1() { return &kFileDialogs; }

}  // namespace kova::host
