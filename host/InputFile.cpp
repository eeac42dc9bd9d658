#include "host/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/HostError.h"

namespace kova::host {

void InputFileFails(const std::string& path, const std::string& what, const std::string& why) {
  throw HostError(kExitBadInput, "cannot read " + what + " '" + path + "': " + why);
}

InputFile OpenInputFile(const std::string& path, const std::string& what, bool missing_ok) {
  // Not blocking: opening a pipe must not wait for a writer before it is refused.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (missing_ok && errno == ENOENT) return {};
    InputFileFails(path, what, std::strerror(errno));
  }
  struct stat st;
  std::string why;
  if (fstat(fd, &st) != 0) why = std::strerror(errno);
  else if (S_ISDIR(st.st_mode)) why = std::strerror(EISDIR);
  else if (!S_ISREG(st.st_mode)) why = "not a regular file";
  else if (fcntl(fd, F_SETFL, 0) != 0) why = std::strerror(errno);
  std::FILE* file = why.empty() ? fdopen(fd, "rb") : nullptr;
  if (!file) {
    if (why.empty()) why = std::strerror(errno);
    close(fd);
    InputFileFails(path, what, why);
  }
  InputFile in;
  in.file.reset(file);
  in.size = uint64_t(st.st_size);
  return in;
}

}  // namespace kova::host
