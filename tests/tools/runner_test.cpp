// The headless render runner as a program: stop signals, and what it prints for a render that wrote nothing or a workspace that is no file.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "render/render_doc.h"
#include "tests/common/temp_dir.h"

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A program folder with the sample data folder in it.
struct SampleFolder {
  TempDir dir;
  SampleFolder() {
    const std::string command = std::string("'") + KESTRANE_MAKE_OBJSTORE + "' --sample '" + dir.path() +
                                "/OBJSTORE' > /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }
  std::string Store(const std::string& name) const { return dir / ("OBJSTORE/" + name); }
  // The render's temporary files left in the program folder.
  std::vector<std::string> Temporaries() const {
    std::vector<std::string> left;
    for (const std::string& name : dir.Entries())
      if (name.size() > 4 && name.substr(name.size() - 4) == ".TMP") left.push_back(name);
    return left;
  }
  bool RawTemporaryHasRows() const {
    for (const auto& e : fs::directory_iterator(dir.path())) {
      const std::string name = e.path().filename().string();
      std::error_code ec;
      if (name.rfind("dms", 0) == 0 && fs::file_size(e.path(), ec) > 64 * 1024) return true;
    }
    return false;
  }
};

// The runner started with its output in files of the folder.
struct Runner {
  pid_t pid = -1;
  std::string out, err;
  Runner(const SampleFolder& folder, const std::vector<std::string>& arguments) {
    out = folder.dir / "runner.out";
    err = folder.dir / "runner.err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> all = {KESTRANE_RENDER_RUNNER, "--folder", folder.dir.path()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid, KESTRANE_RENDER_RUNNER, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  // The wait status, or -1 when it did not end in time (it is then killed).
  int Wait(std::chrono::seconds limit) {
    const Clock::time_point end = Clock::now() + limit;
    int status = 0;
    while (Clock::now() < end) {
      if (::waitpid(pid, &status, WNOHANG) == pid) return status;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
  }
};

// The sample scene at a size that takes a while to trace.
void MakeSampleSlow(const SampleFolder& folder) {
  CRenderDoc settings;
  settings.SetWidth(800);
  settings.SetHeight(600);
  settings.SetSupersampling(CRenderDoc::kSupersampleHigh);
  settings.SetShowWhenDone(0);
  ASSERT_TRUE(settings.OnSaveDocument(folder.Store("SAMPLE.RDR").c_str()));
}

}  // namespace

// Each stop signal during the tracing stops the render as its Stop button would: the image of
// the rows traced so far is written, the raw temporary files are gone, and the exit status says
// which signal it was.
TEST(RenderRunner, StopSignalsEndTheRenderThroughItsUsualSteps) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SampleFolder folder;
    MakeSampleSlow(folder);
    Runner runner(folder, {"SAMPLE.WSP"});
    ASSERT_GT(runner.pid, 0) << "signal " << signal;
    // Once the raw file holds rows, the render is tracing.
    const Clock::time_point end = Clock::now() + std::chrono::seconds(120);
    while (!folder.RawTemporaryHasRows() && Clock::now() < end && ::waitpid(runner.pid, nullptr, WNOHANG) == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(folder.RawTemporaryHasRows()) << "signal " << signal << ": " << ReadText(runner.err);
    ASSERT_EQ(::kill(runner.pid, signal), 0);
    const int status = runner.Wait(std::chrono::seconds(120));
    ASSERT_NE(status, -1) << "signal " << signal << ": the runner did not end";
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << signal << ": ended by the signal itself";
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal) << "signal " << signal;
    EXPECT_EQ(folder.Temporaries(), std::vector<std::string>{}) << "signal " << signal;
    EXPECT_TRUE(fs::exists(folder.Store("RENDERED/SAMPLE.JPG"))) << "signal " << signal;
    const std::string out = ReadText(runner.out);
    EXPECT_NE(out.find("SAMPLE.JPG (800 x 600, supersampling factor 5, quality 80), stopped"), std::string::npos)
        << "signal " << signal << ": " << out;
  }
}

// A file-size limit reached while the raw render file grows fails that write like a full disk:
// the render is reported as failed and its temporary files are removed, instead of the process
// being ended by the limit's signal with the files left behind.
TEST(RenderRunner, AFileSizeLimitFailsTheRenderAndLeavesNoTemporary) {
  SampleFolder folder;
  MakeSampleSlow(folder);
  const std::string err = folder.dir / "runner.err";
  std::string runner = KESTRANE_RENDER_RUNNER, dir = folder.dir.path(), workspace = "SAMPLE.WSP", flag = "--folder";
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const rlimit limit{256 * 1024, 256 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, 2);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    char* argv[] = {runner.data(), flag.data(), dir.data(), workspace.data(), nullptr};
    ::execve(runner.c_str(), argv, environ);
    ::_exit(127);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(ReadText(err).find("the render failed"), std::string::npos) << ReadText(err);
  EXPECT_EQ(folder.Temporaries(), std::vector<std::string>{});
}

// Three smaller faults of what the runner prints: no image named when none was written, one
// separator in a path, and a workspace that is a folder called what it is.
TEST(RenderRunner, MessagesSayWhatHappenedWithOneSeparator) {
  SampleFolder folder;
  // A render whose image cannot replace the old one: a folder holds its name.
  fs::create_directories(folder.Store("RENDERED/SAMPLE.JPG"));
  {
    Runner runner(folder, {"SAMPLE.WSP"});
    const int status = runner.Wait(std::chrono::seconds(120));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string out = ReadText(runner.out), err = ReadText(runner.err);
    EXPECT_NE(err.find("no image was written"), std::string::npos) << err;
    EXPECT_EQ(out.find("Image:"), std::string::npos) << out;
    EXPECT_EQ(err.find('\\'), std::string::npos) << err;
    EXPECT_NE(err.find(folder.dir.path() + "/OBJSTORE/RENDERED/SAMPLE.JPG"), std::string::npos) << err;
  }
  fs::create_directories(folder.Store("FOLDER.WSP"));
  {
    Runner runner(folder, {"FOLDER.WSP"});
    const int status = runner.Wait(std::chrono::seconds(60));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string err = ReadText(runner.err);
    EXPECT_NE(err.find("FOLDER.WSP: it is not a file."), std::string::npos) << err;
    EXPECT_EQ(err.find("opened by someone else"), std::string::npos) << err;
  }
}
