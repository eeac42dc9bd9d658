/*
 * Replaces a file by way of a temporary one in the target's own folder, since a rename cannot
 * cross file systems. ReplaceFileContents first resolves links, so a link stays a link and the
 * file it names is replaced; then it creates, fills, flushes, closes and renames, in that order.
 * After a failure the remaining steps are skipped, except the close and the removal of the
 * temporary file.
 */
#include "platform/os/ReplaceFile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace kova {
namespace {

std::atomic<uint64_t> g_sequence{0};

// Eight letters and digits, different for every call in this process and
// unlikely to repeat between processes.
std::string ShortUniqueName() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  uint64_t x = (uint64_t(getpid()) << 40) ^ uint64_t(now.tv_nsec) ^ (uint64_t(now.tv_sec) << 20) ^
               (g_sequence.fetch_add(1) * 0x9E3779B97F4A7C15ull);
  // The name keeps only x modulo 36^8, about 41 bits, so the high bits are mixed down into the low
  // ones first.
  x ^= x >> 29;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 32;
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string name(8, '0');
  for (char& c : name) {
    c = kDigits[x % 36];
    x /= 36;
  }
  return name;
}

// A write may take fewer bytes than asked, so the rest is offered again; a write of 0 bytes counts
// as failure, or the loop could spin.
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

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool FindReplaceTarget(const std::string& path, ReplaceTarget* target, std::string* why) {
  auto fail = [why](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  if (path.empty() || path.back() == '/') return fail(std::strerror(EISDIR));
  std::string at = path;
  for (int links = 0;; ++links) {
    struct stat st;
    if (lstat(at.c_str(), &st) != 0) {
      // A missing folder gives ENOENT as well; that shows later, when the temporary file cannot be
      // created in it.
      if (errno != ENOENT) return fail(std::strerror(errno));
      *target = ReplaceTarget{at, false, 0};
      return true;
    }
    if (S_ISLNK(st.st_mode)) {
      // Forty links are followed; a forty-first is taken for a loop.
      if (links >= 40) return fail(std::strerror(ELOOP));
      char text[PATH_MAX];
      const ssize_t n = readlink(at.c_str(), text, sizeof text - 1);
      if (n < 0) return fail(std::strerror(errno));
      if (n == 0) return fail(std::strerror(ENOENT));
      // readlink adds no terminator, so the length comes from n.
      const std::string next(text, size_t(n));
      // A relative link counts from the folder that holds it, not from the working directory: /a/b
      // naming c leads to /a/c.
      at = next[0] == '/' ? next : FolderOf(at) + "/" + next;
      continue;
    }
    if (S_ISDIR(st.st_mode)) return fail(std::strerror(EISDIR));
    if (!S_ISREG(st.st_mode)) return fail("not a regular file");
    *target = ReplaceTarget{at, true, unsigned(st.st_mode & 07777)};
    return true;
  }
}

int CreateTemporaryIn(const std::string& folder, std::string* name) {
  for (int attempt = 0; attempt < 64; ++attempt) {
    *name = folder + "/.kova-" + ShortUniqueName();
    const int fd = open(name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Only a name already taken is worth another try; for other errors errno is left as open set
    // it.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool ReplaceFileContents(const char* path, const void* data, size_t size) {
  if (!path || !*path || (!data && size > 0)) return false;
  ReplaceTarget target;
  if (!FindReplaceTarget(path, &target, nullptr)) return false;
  std::string temp;
  const int fd = CreateTemporaryIn(FolderOf(target.path), &temp);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, static_cast<const unsigned char*>(data), size);
  // Done before the rename, so the file never stands under the target's name with other
  // permissions. Unlike the mode given to open, this one is not cut by the umask.
  if (ok && target.exists) ok = fchmod(fd, target.mode) == 0;
  if (ok) ok = fsync(fd) == 0;
  // Closes whatever happened before; a late write error can still surface here.
  if (close(fd) != 0) ok = false;
  if (ok) ok = std::rename(temp.c_str(), target.path.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  return ok;
}

}  // namespace kova
