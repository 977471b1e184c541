// Watches the steps of a save that reach the disk (syncs and renames) and makes one of them fail.
#pragma once
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/core/safe_save.h"

namespace save_test {

// Every regular file of a folder, by name, with its bytes.
inline std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    files[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

// The names of files that differ between two snapshots (one-sided ones marked), or empty:
// a failure names the files instead of printing their bytes.
inline std::string Differences(const std::map<std::string, std::string>& now,
                               const std::map<std::string, std::string>& expected) {
  std::string out;
  for (const auto& [name, bytes] : now) {
    auto it = expected.find(name);
    if (it == expected.end())
      out += name + " (unexpected) ";
    else if (it->second != bytes)
      out += name + " (" + std::to_string(bytes.size()) + " bytes, expected " + std::to_string(it->second.size()) + ") ";
  }
  for (const auto& [name, bytes] : expected)
    if (!now.count(name)) out += name + " (missing) ";
  return out;
}

struct SaveStep {
  bool rename = false;       // else a sync
  std::string path;          // what is synced, or renamed from
  std::string to;            // renamed to
  bool folder = false;       // a sync of a folder
  std::string bytes;         // a synced file's bytes at the moment of the sync
  std::map<std::string, std::string> watched;  // the watched folder at the moment of the step
  bool failed = false;
};

// While it lives, every step is logged (with the watched folder's files, when one is given);
// the step numbered failAt (from 1) fails with the error instead of running.
class ScopedSaveSteps {
 public:
  explicit ScopedSaveSteps(int failAt = 0, std::string watched = std::string(), int error = EIO)
      : m_failAt(failAt), m_error(error), m_watched(std::move(watched)) {
    KSaveSteps steps;
    steps.sync = [this](int fd, const std::string& path) {
      SaveStep step;
      step.path = path;
      step.folder = std::filesystem::is_directory(path);
      if (!step.folder) {
        std::ifstream in(path, std::ios::binary);
        step.bytes = std::string(std::istreambuf_iterator<char>(in), {});
      }
      if (Fail(step)) return -1;
      return ::fsync(fd);
    };
    steps.rename = [this](const std::string& from, const std::string& to) {
      SaveStep step;
      step.rename = true;
      step.path = from;
      step.to = to;
      if (Fail(step)) return -1;
      return std::rename(from.c_str(), to.c_str());
    };
    m_previous = SetSaveSteps(steps);
  }
  ~ScopedSaveSteps() { SetSaveSteps(m_previous); }
  ScopedSaveSteps(const ScopedSaveSteps&) = delete;
  ScopedSaveSteps& operator=(const ScopedSaveSteps&) = delete;

  const std::vector<SaveStep>& Log() const { return m_log; }

 private:
  bool Fail(SaveStep& step) {
    if (!m_watched.empty()) step.watched = Snapshot(m_watched);
    step.failed = int(m_log.size()) + 1 == m_failAt;
    m_log.push_back(step);
    if (step.failed) errno = m_error;
    return step.failed;
  }

  int m_failAt;
  int m_error;
  std::string m_watched;
  std::vector<SaveStep> m_log;
  KSaveSteps m_previous;
};

}  // namespace save_test
