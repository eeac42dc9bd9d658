#include "platform/os/OpenAddress.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kova {
namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The program's path: as given when it holds a '/', else the first match on PATH.
bool ResolveProgram(const char* name, std::string& path) {
  if (std::strchr(name, '/')) {
    path = name;
    return IsExecutableFile(path);
  }
  const char* search = std::getenv("PATH");
  std::string dirs = search && *search ? search : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    path = (dir.empty() ? std::string(".") : dir) + "/" + name;
    if (IsExecutableFile(path)) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

bool OpenAddressWith(const char* opener, const char* address) {
  if (!opener || !*opener || !address) return false;
  std::string program;
  if (!ResolveProgram(opener, program)) return false;
  // Everything the child needs is prepared here: after fork it only calls
  // functions that are safe between fork and exec.
  char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(address), nullptr};
  const int null_fd = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null_fd < 0) return false;
  int report[2];  // the grandchild writes its exec error here; closes on a successful exec
  if (pipe2(report, O_CLOEXEC) != 0) {
    close(null_fd);
    return false;
  }
  // The program runs as a grandchild that init adopts, so nothing is left to reap.
  const pid_t child = fork();
  if (child == 0) {
    const pid_t grandchild = fork();
    if (grandchild == 0) {
      close(report[0]);
      setsid();
      dup2(null_fd, STDIN_FILENO);
      dup2(null_fd, STDOUT_FILENO);
      execv(program.c_str(), argv);
      const int err = errno;
      (void)!write(report[1], &err, sizeof err);
      _exit(127);
    }
    _exit(grandchild < 0 ? 1 : 0);
  }
  close(report[1]);
  close(null_fd);
  bool started = false;
  if (child > 0) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      int err = 0;
      ssize_t n;
      while ((n = read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {
      }
      started = n == 0;  // the pipe closed by the exec: the program is running
    }
  }
  close(report[0]);
  return started;
}

bool OpenAddress(const char* address) { return OpenAddressWith(kDesktopOpener, address); }

}  // namespace kova
