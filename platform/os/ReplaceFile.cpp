#include "platform/os/ReplaceFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kova {
namespace {

std::atomic<unsigned> g_sequence{0};

// Opens a new file named after the target ("<path>.~<pid>-<n>") that did not
// exist before. Returns its descriptor, or -1.
int CreateBeside(const char* path, std::string& name) {
  for (int attempt = 0; attempt < 64; ++attempt) {
    name = path;
    name += ".~" + std::to_string(static_cast<long>(getpid())) + "-" + std::to_string(g_sequence++);
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) return -1;
  }
  return -1;
}

bool WriteAll(int fd, const unsigned char* p, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool ReplaceFileContents(const char* path, const void* data, size_t size) {
  if (!path || !*path || (!data && size > 0)) return false;
  std::string temp;
  const int fd = CreateBeside(path, temp);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, static_cast<const unsigned char*>(data), size);
  struct stat existing{};
  if (ok && stat(path, &existing) == 0 && S_ISREG(existing.st_mode))
    ok = fchmod(fd, existing.st_mode & 07777) == 0;
  if (ok) ok = fsync(fd) == 0;
  if (close(fd) != 0) ok = false;
  if (ok) ok = std::rename(temp.c_str(), path) == 0;
  if (!ok) unlink(temp.c_str());
  return ok;
}

}  // namespace kova
