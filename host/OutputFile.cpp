#include "host/OutputFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <tuple>

#include "host/HostError.h"
#include "platform/os/ReplaceFile.h"

namespace kova::host {
namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path, const std::string& why) {
  throw HostError(kExitBadInput, "cannot write " + what + " '" + path + "': " + why);
}

// What a write to `path` replaces, checked: a regular file or nothing, links followed.
ReplaceTarget CheckTarget(const std::string& path, const std::string& what) {
  ReplaceTarget target;
  std::string why;
  if (!FindReplaceTarget(path, &target, &why)) Fail(what, path, why);
  return target;
}

// A new empty file beside the target; its descriptor, its path in *name.
int MakeTemporary(const ReplaceTarget& target, std::string* name, const std::string& what, const std::string& path) {
  const int fd = CreateTemporaryIn(FolderOf(target.path), name);
  if (fd < 0) Fail(what, path, std::strerror(errno));
  return fd;
}

// The file an output lands in: its device and inode when it exists, else its
// folder's with its name.
struct Landing {
  dev_t dev = 0;
  ino_t ino = 0;
  std::string name;
  bool operator==(const Landing& o) const { return std::tie(dev, ino, name) == std::tie(o.dev, o.ino, o.name); }
};

bool LandingOf(const ReplaceTarget& target, Landing* landing) {
  struct stat st;
  if (target.exists) {
    if (stat(target.path.c_str(), &st) != 0) return false;
    *landing = {st.st_dev, st.st_ino, ""};
    return true;
  }
  if (stat(FolderOf(target.path).c_str(), &st) != 0) return false;
  const size_t slash = target.path.rfind('/');
  *landing = {st.st_dev, st.st_ino, slash == std::string::npos ? target.path : target.path.substr(slash + 1)};
  return true;
}

}  // namespace

void CheckOutputTarget(const std::string& path, const std::string& what) { CheckTarget(path, what); }

void CheckOutputFile(const std::string& path, const std::string& what) {
  const ReplaceTarget target = CheckTarget(path, what);
  // The folder takes a new file only when one can be made there (a missing or
  // read-only folder, or a full file table, fails here with the system's reason).
  std::string probe;
  const int fd = MakeTemporary(target, &probe, what, path);
  close(fd);
  unlink(probe.c_str());
}

void CheckDistinctOutputs(const std::vector<NamedOutput>& outputs) {
  std::vector<Landing> seen(outputs.size());
  std::vector<bool> known(outputs.size(), false);
  for (size_t i = 0; i < outputs.size(); ++i) {
    ReplaceTarget target;
    std::string why;
    if (!FindReplaceTarget(outputs[i].path, &target, &why)) continue;  // refused by its own check
    known[i] = LandingOf(target, &seen[i]);
    for (size_t j = 0; j < i && known[i]; ++j)
      if (known[j] && seen[j] == seen[i])
        throw HostError(kExitBadInput, outputs[j].option + " and " + outputs[i].option + " name the same file '" +
                                           outputs[i].path + "'");
  }
}

void WriteOutputFile(const std::string& path, const std::string& what, const FileFiller& fill) {
  const ReplaceTarget target = CheckTarget(path, what);
  std::string temporary;
  const int fd = MakeTemporary(target, &temporary, what, path);
  std::string why;
  std::FILE* file = (!target.exists || fchmod(fd, target.mode) == 0) ? fdopen(fd, "wb") : nullptr;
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
  if (why.empty() && std::rename(temporary.c_str(), target.path.c_str()) != 0) why = std::strerror(errno);
  if (!why.empty()) {
    unlink(temporary.c_str());
    Fail(what, path, why);
  }
}

}  // namespace kova::host
