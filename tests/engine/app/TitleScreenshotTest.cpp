#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "platform/ImageDecode.h"

namespace {

// The X server's screen, as xwd writes it: a big-endian header, a colour table, then the rows.
struct Screen {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, opaque
};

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

pid_t Spawn(const std::vector<std::string>& argv, const std::filesystem::path& folder,
            const std::vector<std::pair<std::string, std::string>>& environment) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(101);
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    for (const char* name : {"SDL_VIDEODRIVER", "SDL_AUDIODRIVER"}) unsetenv(name);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(102);
  }
  return pid;
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status = 0;
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
}

int Brightness(uint32_t pixel) {
  return static_cast<int>(((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF));
}

// The game as a player starts it, in a window on a real (virtual) X display: the title shows.
TEST(TitleScreenshot, TheGameOpensOnItsTitle) {
  if (std::system("command -v Xvfb >/dev/null && command -v xwd >/dev/null") != 0) {
    GTEST_SKIP() << "Xvfb and xwd are installed by scripts/setup.sh";
  }
  test::TempDir folder;
  const std::string display = ":" + std::to_string(90 + getpid() % 500);
  const pid_t server =
      Spawn({"Xvfb", display, "-screen", "0", "640x480x24", "-nolisten", "tcp"}, folder.path(), {});
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  const pid_t game =
      Spawn({TOLVARINE_GAME_EXECUTABLE}, folder.path(),
            {{"DISPLAY", display}, {"XDG_DATA_HOME", (folder.path() / "data").string()}});
  // The title fades in over 20 frames; give a loaded machine time to get there.
  std::this_thread::sleep_for(std::chrono::milliseconds(3000));
  Screen screen;
  const bool read = ParseXwd(RunAndRead("xwd -root -silent -display " + display), screen);
  Stop(game);
  Stop(server);
  ASSERT_TRUE(read) << "xwd gave no 32-bit screen";
  ASSERT_EQ(screen.width, 640);
  ASSERT_EQ(screen.height, 480);
  const std::filesystem::path picture =
      std::filesystem::path(TOLVARINE_GAME_EXECUTABLE).parent_path() / "tests" / "title.png";
  std::filesystem::create_directories(picture.parent_path());
  ASSERT_TRUE(platform::WritePng(picture, screen.pixels.data(), screen.width, screen.height));

  // The title's letters around (320, 120) and the menu entries from y 320 are lit; the corners of
  // the screen stay black.
  auto litIn = [&](int left, int top, int right, int bottom) {
    int lit = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x)
        lit += Brightness(screen.pixels[size_t(y) * 640 + x]) > 300;
    }
    return lit;
  };
  EXPECT_GT(litIn(160, 60, 480, 180), 200) << picture;
  EXPECT_GT(litIn(240, 305, 400, 370), 50) << picture;
  EXPECT_EQ(litIn(0, 0, 40, 40), 0) << picture;
  EXPECT_EQ(litIn(600, 440, 640, 480), 0) << picture;
}

}  // namespace
