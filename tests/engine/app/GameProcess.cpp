#include "engine/app/GameProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "WaitUntil.h"

namespace test {
namespace {

uint32_t BigEndian(const std::vector<uint8_t>& bytes, size_t at) {
  return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 |
         uint32_t{bytes[at + 3]};
}

// Only the 32-bit true-colour form that Xvfb's 24-bit screen gives.
bool ParseXwd(const std::vector<uint8_t>& bytes, Screen& out) {
  if (bytes.size() < 100) return false;
  const uint32_t headerSize = BigEndian(bytes, 0);
  const uint32_t width = BigEndian(bytes, 16);
  const uint32_t height = BigEndian(bytes, 20);
  const uint32_t byteOrder = BigEndian(bytes, 28);
  const uint32_t bitsPerPixel = BigEndian(bytes, 44);
  const uint32_t bytesPerLine = BigEndian(bytes, 48);
  const uint32_t colours = BigEndian(bytes, 76);
  if (bitsPerPixel != 32 || width == 0 || height == 0 || width > 4096 || height > 4096 ||
      bytesPerLine < width * 4) {
    return false;
  }
  const uint64_t start = uint64_t{headerSize} + uint64_t{colours} * 12;
  if (start + uint64_t{bytesPerLine} * height > bytes.size()) return false;
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.pixels.resize(static_cast<size_t>(width) * height);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const size_t at = start + size_t{y} * bytesPerLine + size_t{x} * 4;
      const uint32_t value = byteOrder == 0
                                 ? uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 |
                                       uint32_t{bytes[at + 2]} << 16 | uint32_t{bytes[at + 3]} << 24
                                 : BigEndian(bytes, at);
      out.pixels[size_t{y} * width + x] = 0xFF000000u | (value & 0xFFFFFFu);
    }
  }
  return true;
}

std::vector<uint8_t> RunAndRead(const std::string& command) {
  std::vector<uint8_t> bytes;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return bytes;
  std::array<uint8_t, 65536> chunk{};
  size_t n = 0;
  while ((n = fread(chunk.data(), 1, chunk.size(), pipe)) > 0) {
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<ptrdiff_t>(n));
  }
  pclose(pipe);
  return bytes;
}

// Whether fd has something to read (or was closed at the other end) before the deadline.
bool ReadyBefore(int fd, std::chrono::steady_clock::time_point end) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
  pollfd ready{fd, POLLIN, 0};
  return left.count() > 0 && poll(&ready, 1, static_cast<int>(left.count())) > 0;
}

// The first line that fd gives, up to the deadline; empty when it closed or stayed silent.
std::string ReadLine(int fd, std::chrono::steady_clock::duration deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  std::string line;
  while (line.size() < 64) {
    char c = 0;
    if (!ReadyBefore(fd, end) || read(fd, &c, 1) != 1) return {};
    if (c == '\n') return line;
    line += c;
  }
  return {};
}

// Waits until fd is closed at the other end (or the deadline passes), reading what comes.
void WaitForEnd(int fd, std::chrono::steady_clock::duration deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  std::array<char, 64> chunk{};
  while (ReadyBefore(fd, end) && read(fd, chunk.data(), chunk.size()) > 0) {
  }
}

// This process's variables with the test's added, and no sound card; a DISPLAY takes the place
// of the test's own video driver.
std::vector<std::string> ChildEnvironment(const Environment& added) {
  Environment all;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string text = *variable;
    const size_t equals = text.find('=');
    if (equals != std::string::npos)
      all.emplace_back(text.substr(0, equals), text.substr(equals + 1));
  }
  const auto set = [&all](const std::string& name, const std::string& value) {
    std::erase_if(all, [&name](const auto& variable) { return variable.first == name; });
    all.emplace_back(name, value);
  };
  for (const auto& [name, value] : added) {
    set(name, value);
    if (name == "DISPLAY") {
      std::erase_if(all, [](const auto& variable) { return variable.first == "SDL_VIDEODRIVER"; });
    }
  }
  set("SDL_AUDIODRIVER", "dummy");
  std::vector<std::string> variables;
  for (const auto& [name, value] : all) variables.push_back(name + "=" + value);
  return variables;
}

int Brightness(uint32_t pixel) {
  return static_cast<int>(((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF));
}

}  // namespace

pid_t Spawn(const std::vector<std::string>& argv, const std::filesystem::path& folder,
            const Environment& environment, const std::filesystem::path& stderrFile) {
  // Everything the child needs is built here: between fork and exec it only calls what is safe
  // in a copy of a process with other threads.
  std::vector<std::string> variables = ChildEnvironment(environment);
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  // Closed on exec: end of file tells that the child runs the program now, so nobody reads the
  // signal handlers it still has from this process.
  std::array<int, 2> exec{-1, -1};
  if (pipe2(exec.data(), O_CLOEXEC) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(exec[0]);
    // As from a terminal: a shell runs a background job with SIGINT and SIGQUIT ignored, which
    // the child would keep, and the game rightly leaves an ignored signal ignored.
    for (const int sig : {SIGINT, SIGQUIT, SIGTERM}) signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (chdir(folder.c_str()) != 0) _exit(101);
    if (!stderrFile.empty()) {
      const int fd = open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0 || dup2(fd, STDERR_FILENO) < 0) _exit(103);
      close(fd);
    }
    execvpe(args[0], args.data(), envp.data());
    _exit(102);
  }
  close(exec[1]);
  if (pid > 0) WaitForEnd(exec[0], kGenerousWait);
  close(exec[0]);
  return pid;
}

bool StillRunning(pid_t pid) {
  int status = 0;
  return pid > 0 && waitpid(pid, &status, WNOHANG) == 0;
}

bool Catches(pid_t pid, int sig) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (!line.starts_with("SigCgt:")) continue;
    const unsigned long long caught = std::strtoull(line.c_str() + 7, nullptr, 16);
    return (caught >> (sig - 1) & 1) != 0;
  }
  return false;
}

int Stop(pid_t pid, int sig) {
  if (pid <= 0) return -1;
  kill(pid, sig);
  int status = 0;
  if (WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; })) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

int Screen::LitIn(int left, int top, int right, int bottom) const {
  int lit = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) lit += Brightness(pixels.at(size_t(y) * width + x)) > 300;
  }
  return lit;
}

bool VirtualDisplay::Available() {
  return std::system("command -v Xvfb >/dev/null && command -v xwd >/dev/null") == 0;
}

VirtualDisplay::VirtualDisplay(const std::filesystem::path& folder) {
  // Xvfb takes a free display number itself and writes it down the pipe once it accepts
  // clients, so neither a display of another test nor a slow start can get in the way.
  std::array<int, 2> ends{-1, -1};
  if (pipe2(ends.data(), O_CLOEXEC) != 0) return;
  fcntl(ends[1], F_SETFD, 0);
  server_ = Spawn({"Xvfb", "-displayfd", std::to_string(ends[1]), "-screen", "0", "640x480x24",
                   "-nolisten", "tcp"},
                  folder, {});
  close(ends[1]);
  const std::string number = ReadLine(ends[0], kGenerousWait);
  close(ends[0]);
  if (!number.empty()) name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() { Stop(server_); }

bool VirtualDisplay::Capture(Screen& out) const {
  return ParseXwd(RunAndRead("xwd -root -silent -display " + name_), out);
}

}  // namespace test
