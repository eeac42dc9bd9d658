/*
 * Checks the type of a file on the open descriptor, not on its name, so the file that was checked
 * is the one that gets read. ReadRegularFile takes over the descriptor from OpenRegularFile and
 * closes it on every way out. It sets the caller's string only once the whole file has been read.
 */
#include "platform/os/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kova {

RegularFile OpenRegularFile(const char* path) {
  RegularFile f;
  if (!path || !*path) {
    f.error = ENOENT;
    f.why = std::strerror(ENOENT);
    return f;
  }
  // Not blocking: opening a pipe must not wait for a writer before it is refused.
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    f.error = errno;
    f.why = std::strerror(errno);
    return f;
  }
  struct stat st;
  // A regular file goes back to blocking reads: F_SETFL with 0 clears O_NONBLOCK.
  if (fstat(fd, &st) != 0) f.error = errno;
  else if (S_ISDIR(st.st_mode)) f.error = EISDIR;
  else if (!S_ISREG(st.st_mode)) f.why = "not a regular file";
  else if (fcntl(fd, F_SETFL, 0) != 0) f.error = errno;
  // A refused type sets only why and leaves error at 0, so both are tested.
  if (f.error != 0 || !f.why.empty()) {
    if (f.error != 0) f.why = std::strerror(f.error);
    close(fd);
    return f;
  }
  f.fd = fd;
  f.size = uint64_t(st.st_size);
  return f;
}

bool ReadRegularFile(const char* path, uint64_t max_bytes, std::string* bytes, std::string* why) {
  auto fail = [why](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  if (!bytes) return fail(std::strerror(EINVAL));
  RegularFile f = OpenRegularFile(path);
  if (f.fd < 0) return fail(f.why);
  const std::string too_large = "larger than " + std::to_string(max_bytes) + " bytes";
  if (f.size > max_bytes) {
    close(f.fd);
    return fail(too_large);
  }
  std::string text;
  text.reserve(size_t(f.size));
  char buf[8192];
  for (;;) {
    const ssize_t n = read(f.fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Kept before close, which may change errno.
      const int e = errno;
      close(f.fd);
      return fail(std::strerror(e));
    }
    if (n == 0) break;
    // The size checked earlier dates from the opening: with a limit of 10 and 8 bytes held, 3 more
    // make 11 and are refused.
    if (uint64_t(text.size()) + uint64_t(n) > max_bytes) {
      close(f.fd);
      return fail(too_large);
    }
    text.append(buf, size_t(n));
  }
  close(f.fd);
  *bytes = std::move(text);
  return true;
}

}  // namespace kova
