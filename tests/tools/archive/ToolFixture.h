/*
 * Runs the built data tools as child processes from a shell whose working folder is each test's
 * own temporary folder, so the relative paths in tool arguments name files there. Each run sends
 * stdout and stderr into files in that folder, reads them back into a ToolResult and deletes them.
 * The fixture's helpers write, read and test files by names relative to the same folder.
 */
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/files/FileFixtures.h"

namespace test {

// exitCode holds the tool's exit status, or -1 when the process did not end normally, for example
// when it was killed by a signal.
struct ToolResult {
  int exitCode;
  std::string out;
  std::string err;
};

// Wraps the argument in single quotes, and each quote inside becomes '\'' (close, escaped quote,
// reopen); for example it's becomes 'it'\''s'.
inline std::string ShellQuoted(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs the data tools as a user would, from a shell in a temporary folder.
class ToolTest : public testing::Test {
 protected:
  ToolResult Run(const std::vector<std::string>& args) {
    return RunTool("tolvarine-archive", args);
  }
  // Any tool built beside the game.
  ToolResult RunTool(const std::string& name, const std::vector<std::string>& args) {
    // The tools are looked up in the same folder as the game executable.
    const std::filesystem::path tool =
        std::filesystem::path(TOLVARINE_GAME_EXECUTABLE).parent_path() / name;
    std::string command = "cd " + ShellQuoted(dir_.path()) + " && " + ShellQuoted(tool);
    for (const std::string& arg : args) command += " " + ShellQuoted(arg);
    // Output goes to files named stdout and stderr in the test folder, so a test must not use
    // those names for its own files.
    command +=
        " >" + ShellQuoted(dir_.path() / "stdout") + " 2>" + ShellQuoted(dir_.path() / "stderr");
    // WIFEXITED and WEXITSTATUS decode the status that std::system returns for the shell.
    const int status = std::system(command.c_str());
    ToolResult result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText("stdout"),
                      ReadText("stderr")};
    // The capture files are removed, so later listings and Exists checks see only what the tool
    // wrote.
    std::filesystem::remove(dir_.path() / "stdout");
    std::filesystem::remove(dir_.path() / "stderr");
    return result;
  }
  std::string ReadText(const std::string& name) {
    const Bytes bytes = ReadBytes(dir_.path() / name);
    return std::string(bytes.begin(), bytes.end());
  }
  void Write(const std::string& name, const std::string& text) {
    WriteBytes(dir_.path() / name, BytesOf(text));
  }
  bool Exists(const std::string& name) { return std::filesystem::exists(dir_.path() / name); }

  TempDir dir_;
};

}  // namespace test
