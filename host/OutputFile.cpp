#include "host/OutputFile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/HostError.h"

namespace kova::host {
namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path, const std::string& why) {
  throw HostError(kExitBadInput, "cannot write " + what + " '" + path + "': " + why);
}

// What a write to `path` replaces, checked: the file a symbolic link names,
// else `path`; a regular file or nothing. *mode (when asked) receives the mode
// the new file gets: the earlier file's, else the usual one for new files.
std::string CheckTarget(const std::string& path, const std::string& what, mode_t* mode) {
  if (path.empty() || path.back() == '/') Fail(what, path, std::strerror(EISDIR));
  std::string target = path;
  struct stat st;
  int found = lstat(path.c_str(), &st);
  if (found == 0 && S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved)) target = resolved;
    found = stat(path.c_str(), &st);
  }
  if (found == 0) {
    if (S_ISDIR(st.st_mode)) Fail(what, path, std::strerror(EISDIR));
    if (!S_ISREG(st.st_mode)) Fail(what, path, "not a regular file");
    if (mode) *mode = st.st_mode & 07777;
    return target;
  }
  if (errno != ENOENT) Fail(what, path, std::strerror(errno));
  if (mode) {
    const mode_t mask = umask(0);
    umask(mask);
    *mode = 0666 & ~mask;
  }
  return target;
}

// A new empty file in `folder` that nothing else uses; its descriptor, its path in *name.
int MakeTemporary(const std::string& folder, std::string* name, const std::string& what, const std::string& path) {
  std::string pattern = folder + "/.kova-host-XXXXXX";
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) Fail(what, path, std::strerror(errno));
  *name = pattern;
  return fd;
}

}  // namespace

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

void CheckOutputTarget(const std::string& path, const std::string& what) { CheckTarget(path, what, nullptr); }

void CheckOutputFile(const std::string& path, const std::string& what) {
  const std::string target = CheckTarget(path, what, nullptr);
  // The folder takes a new file only when one can be made there (a missing or
  // read-only folder, or a full file table, fails here with the system's reason).
  std::string probe;
  const int fd = MakeTemporary(FolderOf(target), &probe, what, path);
  close(fd);
  unlink(probe.c_str());
}

void WriteOutputFile(const std::string& path, const std::string& what, const FileFiller& fill) {
  mode_t mode;
  const std::string target = CheckTarget(path, what, &mode);
  std::string temporary;
  const int fd = MakeTemporary(FolderOf(target), &temporary, what, path);
  std::string why;
  std::FILE* file = fchmod(fd, mode) == 0 ? fdopen(fd, "wb") : nullptr;
  if (!file) {
    why = std::strerror(errno);
    close(fd);
  } else {
    try {
      why = fill(file);
    } catch (...) {
      std::fclose(file);
      unlink(temporary.c_str());
      throw;
    }
    if (why.empty() && std::fflush(file) != 0) why = std::strerror(errno);
    if (why.empty() && std::ferror(file)) why = "write error";
    if (std::fclose(file) != 0 && why.empty()) why = std::strerror(errno);
  }
  if (why.empty() && std::rename(temporary.c_str(), target.c_str()) != 0) why = std::strerror(errno);
  if (!why.empty()) {
    unlink(temporary.c_str());
    Fail(what, path, why);
  }
}

}  // namespace kova::host
