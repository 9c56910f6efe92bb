#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GoldenImage.h"
#include "TestSupport.h"
#include "WaitUntil.h"
#include "engine/app/GameProcess.h"
#include "engine/files/ArchiveFormat.h"
#include "engine/files/FileFixtures.h"
#include "engine/files/LzssCodec.h"
#include "engine/graphics/PackFormat.h"
#include "platform/Sjis.h"

namespace {

namespace fs = std::filesystem;
using test::Bytes;

// Where an entry's item lies in the archive.
struct Item {
  std::string name;  // UTF-8
  size_t entry = 0;  // its place in the directory
  uint32_t offset = 0;
  uint32_t packed = 0;
  size_t end() const { return size_t{offset} + engine::kArchiveItemHeaderSize + packed; }
  size_t data() const { return size_t{offset} + engine::kArchiveItemHeaderSize; }
};

std::vector<Item> ItemsOf(const fs::path& path) {
  engine::ArchiveFile archive(path);
  std::string error;
  std::vector<std::string> skipped;
  std::vector<Item> items;
  const auto directory = archive.ReadDirectory(&error, &skipped);
  if (!directory) return items;
  for (size_t i = 0; i < directory->size(); ++i) {
    const engine::ArchiveDirectoryEntry& entry = directory->at(i);
    const auto sizes = archive.ReadItemSizes(entry.offset, &error);
    if (sizes) items.push_back({platform::Cp932ToUtf8(entry.name), i, entry.offset, sizes->packed});
  }
  return items;
}

std::vector<std::string> LinesOf(const fs::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

size_t CountContaining(const std::vector<std::string>& lines, const std::string& text) {
  return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
    return l.find(text) != std::string::npos;
  }));
}

// What the title screen shows of itself.
enum class Shown { kAll, kMenuOnly, kNothing };

// One way the data archive was damaged, and what the game must say about it.
struct Damage {
  std::string what;
  Bytes archive;
  std::vector<std::string> told;  // each in exactly one line of stderr
  Shown shown;
};

// In a process of its own under ctest, like every test that forks the real game: the fork
// happens before earlier tests have started render and audio threads in this process.
// The real game copied into a folder of its own beside a damaged copy of its archive, where it
// looks for its data; played on a virtual X display when there is one, else headless.
class DamagedArchiveTest : public testing::Test {
 protected:
  void SetUp() override {
    const fs::path built = fs::path(TOLVARINE_GAME_EXECUTABLE).parent_path();
    fs::copy_file(TOLVARINE_GAME_EXECUTABLE, folder_.path() / "tolvarine");
    fs::create_directories(folder_.path() / "run");
    original_ = test::ReadBytes(built / "pldat100.pr6");
    items_ = ItemsOf(built / "pldat100.pr6");
    ASSERT_GT(items_.size(), 10u);
    if (test::VirtualDisplay::Available()) {
      display_ = std::make_unique<test::VirtualDisplay>(folder_.path());
      ASSERT_FALSE(display_->name().empty()) << "Xvfb did not start";
    }
  }

  const Item& Find(const std::string& name) const {
    auto it = std::find_if(items_.begin(), items_.end(),
                           [&](const Item& item) { return item.name == name; });
    if (it == items_.end()) throw std::runtime_error("no " + name + " in the sample archive");
    return *it;
  }
  // The entry's item as it is stored: its header, then its packed bytes.
  Bytes Content(const std::string& name) const {
    engine::ArchiveFile archive(fs::path(TOLVARINE_GAME_EXECUTABLE).parent_path() / "pldat100.pr6");
    std::string error;
    auto bytes = archive.ReadItem(Find(name).offset, engine::kMaxArchiveEntrySize, &error);
    if (!bytes) throw std::runtime_error(name + ": " + error);
    return *bytes;
  }
  // The archive with the entry holding other bytes: the new item is put at the end and the
  // directory points there.
  Bytes WithContent(const std::string& name, const Bytes& content) const {
    const Item& item = Find(name);
    Bytes bytes = original_;
    const Bytes packed = std::make_unique<engine::LzssCodec>()->Encode(content);
    const size_t at = bytes.size();
    bytes.insert(bytes.end(), original_.begin() + item.offset, original_.begin() + item.data());
    test::PatchU32(bytes, at + engine::kArchiveItemUnpackedField,
                   static_cast<uint32_t>(content.size()));
    test::PatchU32(bytes, at + engine::kArchiveItemPackedField,
                   static_cast<uint32_t>(packed.size()));
    bytes.insert(bytes.end(), packed.begin(), packed.end());
    test::PatchU32(bytes,
                   engine::kArchiveHeaderSize + item.entry * engine::kArchiveEntrySize +
                       engine::kArchiveEntryOffsetField,
                   static_cast<uint32_t>(at));
    return bytes;
  }
  // A pack whose one image has 64 bytes changed in its middle.
  Bytes PackWithImageChanged(const std::string& pack, const std::string& image) const {
    std::string error;
    auto body = engine::DecodePackFile(Content(pack), &error);
    if (!body) throw std::runtime_error(pack + ": " + error);
    const auto parsed = engine::ParsePackBody(*body, &error);
    if (!parsed) throw std::runtime_error(pack + ": " + error);
    for (const engine::EmbeddedFileSpan& file : parsed->files) {
      if (file.name != image) continue;
      for (size_t i = file.size / 2; i < file.size / 2 + 64 && i < file.size; ++i) {
        body->at(file.offset + i) ^= 0x5A;
      }
      return engine::MakePackFile(*body);
    }
    throw std::runtime_error("no " + image + " in " + pack);
  }
  Bytes CutAt(size_t size) const { return Bytes(original_.begin(), original_.begin() + size); }
  // 64 bytes of the entry's packed data changed, from the fraction of its way on.
  Bytes Changed(const std::string& name, double at) const {
    const Item& item = Find(name);
    Bytes bytes = original_;
    const size_t from = item.data() + static_cast<size_t>(item.packed * at);
    for (size_t i = from; i < std::min(from + 64, item.end()); ++i) bytes.at(i) ^= 0x5A;
    return bytes;
  }

  // Runs the game on the damage until all it must tell is told and the title has had time to
  // fade in, then ends it with SIGTERM and checks what it said.
  void Play(const Damage& damage, size_t index) {
    SCOPED_TRACE(damage.what);
    test::WriteBytes(folder_.path() / "pldat100.pr6", damage.archive);
    const fs::path errors = folder_.path() / "stderr.txt";
    test::Environment environment = {{"XDG_DATA_HOME", (folder_.path() / "data").string()}};
    if (display_) {
      environment.emplace_back("DISPLAY", display_->name());
      // SDL's X11 video starts D-Bus, whose library keeps an allocation the leak checker of a
      // sanitizer build would report at exit; it is none of the game's.
      test::WriteBytes(folder_.path() / "lsan.supp", test::BytesOf("leak:libdbus-1.so\n"));
      environment.emplace_back(
          "LSAN_OPTIONS",
          "suppressions=" + (folder_.path() / "lsan.supp").string() + ":print_suppressions=0");
    }
    const pid_t game = test::Spawn({(folder_.path() / "tolvarine").string()},
                                   folder_.path() / "run", environment, errors);
    ASSERT_GT(game, 0);
    auto allTold = [&] {
      const std::vector<std::string> lines = LinesOf(errors);
      return std::all_of(damage.told.begin(), damage.told.end(),
                         [&](const std::string& text) { return CountContaining(lines, text) > 0; });
    };
    EXPECT_TRUE(test::WaitUntil([&] { return allTold() || !test::StillRunning(game); }));
    // The title fades in over 20 frames; a loaded machine gets time. Where something is to show,
    // the screen is read until it does. Where nothing is, a few seconds show whether anything
    // comes: a slow machine can only shorten what they see, never make the test fail.
    test::Screen screen;
    bool captured = false;
    if (display_ && damage.shown != Shown::kNothing) {
      (void)test::WaitUntil([&] {
        captured = display_->Capture(screen);
        const bool titleDue = damage.shown == Shown::kAll;
        return !test::StillRunning(game) || (captured && screen.LitIn(240, 305, 400, 370) > 50 &&
                                             (!titleDue || screen.LitIn(160, 60, 480, 180) > 200));
      });
    } else if (display_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(3000));
      captured = display_->Capture(screen);
    }
    EXPECT_TRUE(test::StillRunning(game)) << "it neither crashed nor quit";
    EXPECT_EQ(test::Stop(game), 0);

    const std::vector<std::string> lines = LinesOf(errors);
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    for (const std::string& text : damage.told) {
      EXPECT_EQ(CountContaining(lines, text), 1u) << text << " in\n" << all;
    }
    for (const std::string& line : lines) {
      EXPECT_TRUE(line.starts_with("tolvarine: ")) << "a line of the game's own: " << line;
    }
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), lines.size())
        << "no problem told twice:\n"
        << all;

    if (!captured) return;
    const int title = screen.LitIn(160, 60, 480, 180);
    const int menu = screen.LitIn(240, 305, 400, 370);
    const bool titleRight = (title > 200) == (damage.shown == Shown::kAll);
    const bool menuRight = (menu > 50) == (damage.shown != Shown::kNothing);
    EXPECT_TRUE(titleRight) << title << " lit where the title stands";
    EXPECT_TRUE(menuRight) << menu << " lit where the menu stands";
    // The screen is left to look at only when it showed what it should not.
    const std::string picture = "damaged-archive-" + std::to_string(index);
    if (titleRight && menuRight) {
      test::RemovePicture(picture);
    } else {
      EXPECT_TRUE(test::LeavePicture(picture, screen.pixels, screen.width, screen.height));
    }
  }

  test::TempDir folder_;
  Bytes original_;
  std::vector<Item> items_;
  std::unique_ptr<test::VirtualDisplay> display_;
};

TEST_F(DamagedArchiveTest, TheGameShowsWhatItCanAndTellsWhatItCouldNotRead) {
  std::vector<Damage> damages;
  {
    // Cut inside the window frames' pack: it and every entry after it are lost, the title stays.
    const size_t cut = Find("wnd.qvt").data() + Find("wnd.qvt").packed / 2;
    Damage cutShort{"cut short inside wnd.qvt", CutAt(cut), {}, Shown::kAll};
    for (const Item& item : items_) {
      if (item.end() > cut) cutShort.told.push_back("\"" + item.name + "\" left out");
    }
    EXPECT_GE(cutShort.told.size(), 2u);
    damages.push_back(std::move(cutShort));
  }
  damages.push_back({"cut short inside its directory",
                     CutAt(engine::kArchiveHeaderSize + 10 * engine::kArchiveEntrySize + 5),
                     {"pldat100.pr6: skipped, its " + std::to_string(items_.size()) + " entries"},
                     Shown::kNothing});
  damages.push_back({"the title picture of title.qvt changed",
                     WithContent("title.qvt", PackWithImageChanged("title.qvt", "title.png")),
                     {"texture pack \"title.qvt\", image \"title.png\": not loaded, a PNG chunk "
                      "fails its checksum"},
                     Shown::kMenuOnly});
  damages.push_back({"the school map's beginning changed",
                     Changed("学校.scm", 0),
                     {"tile map 学校.scm: "},
                     Shown::kAll});
  damages.push_back({"the title music's headers changed",
                     Changed("bgm_title.ogg", 0),
                     {"music \"bgm_title.ogg\": not played"},
                     Shown::kAll});
  damages.push_back({"the title music's middle changed",
                     Changed("bgm_title.ogg", 0.3),
                     {"music \"bgm_title.ogg\": a damaged part is skipped"},
                     Shown::kAll});
  {
    const Bytes music = Content("bgm_title.ogg");
    damages.push_back(
        {"the title music's second half lost",
         WithContent("bgm_title.ogg", Bytes(music.begin(), music.begin() + music.size() / 2)),
         {"music \"bgm_title.ogg\": cut short, its stream stops before its last page; what is "
          "there is played"},
         Shown::kAll});
  }
  for (size_t i = 0; i < damages.size(); ++i) Play(damages[i], i);
}

}  // namespace
