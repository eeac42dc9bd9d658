/*
 * Opens regular files for reading and turns a failure into a HostError, except that a missing path
 * under missing_ok gives an empty InputFile.
 */
#include "host/InputFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/HostError.h"
#include "platform/os/RegularFile.h"

namespace kova::host {

void InputFileFails(const std::string& path, const std::string& what, const std::string& why) {
  throw HostError(kExitBadInput, "cannot read " + what + " '" + path + "': " + why);
}

InputFile OpenInputFile(const std::string& path, const std::string& what, bool missing_ok) {
  RegularFile opened = OpenRegularFile(path.c_str());
  if (opened.fd < 0) {
    if (missing_ok && opened.error == ENOENT) return {};
    InputFileFails(path, what, opened.why);
  }
  std::FILE* file = fdopen(opened.fd, "rb");
  if (!file) {
    // The error text is taken before close, which may change errno. The descriptor is closed by
    // hand because no FILE took it over.
    const std::string why = std::strerror(errno);
    close(opened.fd);
    InputFileFails(path, what, why);
  }
  InputFile in;
  in.file.reset(file);
  in.size = opened.size;
  return in;
}

}  // namespace kova::host
