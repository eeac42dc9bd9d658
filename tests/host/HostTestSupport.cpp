/*
 * Runs the host executable in a child process and hands back its exit status and output, with
 * helpers that prepare folders and settings around such runs. RunHostExe sends the child's stdout
 * and stderr to files in a TempDir, waits for it to end, then reads them through ReadFile before
 * the folder is removed. RunPremiereFilter builds on it and also collects the picture and logs
 * from the caller's folder. StartWithSavedSettings instead drives a Session inside the test
 * process.
 */
#include "HostTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kova::host::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kova-host-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so it needs a writable buffer, and path_ is taken only
  // afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

std::string ReadFile(const std::string& path) {
  // A file that cannot be opened reads as an empty string, so callers cannot tell it from an empty
  // file.
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

PremiereFilterRun RunPremiereFilter(const std::string& folder, const std::vector<std::string>& args) {
  std::vector<std::string> all = {"render", "--host", "premiere", "--out", folder + "/out.png"};
  all.insert(all.end(), args.begin(), args.end());
  std::filesystem::remove(folder + "/out.png");
  const ExeResult r = RunHostExe(all, {"TEMP=" + folder});
  PremiereFilterRun run{r.status, r.err, ReadFile(folder + "/out.png"), ReadFile(folder + "/KOVA_PrGPU_log.txt"),
                        ReadFile(folder + "/KOVA_GPUBackend.log")};
  std::filesystem::remove(folder + "/KOVA_PrGPU_log.txt");
  std::filesystem::remove(folder + "/KOVA_GPUBackend.log");
  return run;
}

ExeResult RunHostExe(const std::vector<std::string>& args, const std::vector<std::string>& env,
                     long file_size_limit, unsigned guard_seconds) {
  TempDir dir;
  // Files rather than pipes: a child with much output cannot block on a full pipe while the parent
  // sits in waitpid. They count as files the child writes, so file_size_limit caps them too.
  const std::string out_path = dir.File("stdout"), err_path = dir.File("stderr");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The child leaves through _exit so that it neither runs the parent's exit handlers nor
    // flushes its copied stdio buffers.
    if (out < 0 || err < 0) _exit(127);
    dup2(out, 1);
    dup2(err, 2);
    // putenv keeps the pointer itself, so the strings in env must stay alive until execv.
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    if (file_size_limit >= 0) {
      signal(SIGXFSZ, SIG_IGN);  // an ignored signal stays ignored across exec
      const rlimit limit{rlim_t(file_size_limit), rlim_t(file_size_limit)};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
    }
    if (guard_seconds > 0) alarm(guard_seconds);  // a pending alarm survives exec
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(KOVA_HOST_EXE));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(KOVA_HOST_EXE, argv.data());
    // Reached only when execv fails; 127 also reports the set-up failures above.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ExeResult r;
  // A child ended by a signal, such as the alarm's SIGALRM, gives -1.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = ReadFile(out_path);
  r.err = ReadFile(err_path);
  return r;
}

std::vector<std::string> NeutralSettings() {
  std::vector<std::string> s = {
      "14=0",  "15=1",  "16=2",  "17=0",  "18=0",  "20=60",  "23=0",  "24=255,255,255,255", "25=2",
      "26=0",  "27=0",  "28=0",  "29=2.2", "30=2.2", "31=0",  "35=1.1", "36=0",  "37=0",  "38=0",
      "39=0",  "40=1",  "41=0",  "42=0",  "46=0",  "47=0",   "48=0",  "49=0",  "51=0",  "52=0",
      "53=0",  "56=0",  "57=0",  "58=1",  "59=0",  "67=0",   "68=0",  "69=1",  "70=0",  "71=0",
      "72=0",  "73=0",  "74=2",  "75=4",  "76=0",  "77=0",   "78=0",  "79=0",  "80=0",  "82=0",
      "83=0",  "84=0",  "85=0",  "87=0",  "91=0",  "94=0",   "96=0",  "100=0", "101=2", "102=0",
      "103=0", "104=1", "105=0", "106=1", "110=3", "111=1",  "112=0", "116=0", "117=0", "119=0",
      "122=0", "129=1", "130=0", "131=6500", "132=0", "135=0", "136=0", "137=0", "138=0", "139=0",
      "140=0", "143=0", "144=0", "145=0", "146=50", "147=0", "180=0", "181=0", "182=0", "186=1",
      "187=0", "188=0", "189=0", "190=0", "219=1", "221=0"};
  for (int i = 207; i <= 216; ++i) s.push_back(std::to_string(i) + "=0");
  return s;
}

void StartWithSavedSettings(Session& session, const std::vector<std::string>& settings) {
  EXPECT_EQ(session.GlobalSetup(), 0);
  EXPECT_EQ(session.ParamsSetup(), 0);
  EXPECT_EQ(session.SequenceSetup(), 0);
  // The values go in after the set-up calls and before UpdateParamsUI, so that the panel update
  // already sees them.
  for (const std::string& s : settings)
    session.params().Set(ParamSetting::Parse(s), ParamStore::ValueSource::kSavedState);
  EXPECT_EQ(session.UpdateParamsUI(), 0);
}

}  // namespace kova::host::test
