#include "FuzzSupport.h"

#include <sanitizer/common_interface_defs.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <system_error>

#include "SampleMember.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/input/InputDevice.h"
#include "platform/Folders.h"
#include "platform/Sjis.h"
#include "scenes/GameSetup.h"

namespace fuzz {
namespace {

struct Scratch {
  std::filesystem::path root;
  std::filesystem::path loose;
  std::filesystem::path empty;
};

void RemoveScratch();

// Kept from one input to the next: every window clears the image it takes, and a new image would
// register a texture name of its own for the rest of the process; a font is slow to make and
// holds nothing of an input.
constexpr std::array<std::string_view, 2> kKept = {"TextImagePool", "FontTable"};

// Made once, before the first input: a folder of the process's own under $TMPDIR, holding the
// current folder, the empty archive folder and the data home.
Scratch MakeScratch() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tolvarine-fuzz-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::perror("fuzz: cannot make a scratch folder");
    std::abort();
  }
  Scratch scratch{pattern, std::filesystem::path(pattern) / "loose",
                  std::filesystem::path(pattern) / "empty"};
  std::filesystem::create_directory(scratch.loose);
  std::filesystem::create_directory(scratch.empty);
  const std::filesystem::path dataHome = scratch.root / "data";
  std::filesystem::create_directory(dataHome);
  setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
  std::filesystem::current_path(scratch.loose);
  std::atexit(RemoveScratch);
  return scratch;
}

// Never destroyed: the exit handler that removes the folders still needs their names.
const Scratch& TheScratch() {
  static const Scratch& scratch = *new Scratch(MakeScratch());
  return scratch;
}

void RemoveScratch() {
  std::error_code ignored;
  std::filesystem::current_path(TheScratch().root.parent_path(), ignored);
  std::filesystem::remove_all(TheScratch().root, ignored);
}

void EmptyFolderContents(const std::filesystem::path& folder) {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    std::filesystem::remove_all(entry.path(), ignored);
  }
}

}  // namespace

void WriteBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "fuzz: cannot write %s\n", path.c_str());
    std::abort();
  }
}

const std::filesystem::path& LooseFolder() { return TheScratch().loose; }

const std::filesystem::path& EmptyFolder() { return TheScratch().empty; }

std::filesystem::path SaveFolder() {
  (void)TheScratch();
  return platform::SaveFolder();
}

void WriteLoose(const std::string& cp932Name, std::span<const uint8_t> bytes) {
  WriteBytes(LooseFolder() / platform::Cp932ToUtf8(cp932Name), bytes);
}

void WriteSaveFile(const char* name, std::span<const uint8_t> bytes) {
  std::filesystem::create_directories(SaveFolder());
  WriteBytes(SaveFolder() / name, bytes);
}

data::MemberRecord SampleMember(int32_t id, const char* surname, const char* givenName,
                                uint32_t flags) {
  data::MemberRecord r = test::SampleClubMember(
      id, surname, givenName, static_cast<uint16_t>(id * 3), static_cast<uint16_t>(id % 4));
  // The committed seeds were made of a member a few levels on, with a liking and kills and no
  // skills or rates yet; they stay byte for byte.
  r.SetLiking(platform::Utf8ToCp932("カレー"));
  r.level = 3 + id;
  r.maxHp = r.hp = 90 + 10 * id;
  r.swordSkill = r.gunSkill = 0;
  r.fireAffinity = r.iceAffinity = r.thunderAffinity = 0;
  r.swordCriticalRate = r.gunCriticalRate = 0;
  r.physicalNullifyRate = r.magicNullifyRate = 0;
  r.guts = 0;
  r.kills = 7 * id;
  r.flags = flags;
  return r;
}

void Press(const Keys& keys) {
  engine::InputState& pressed = engine::InputDevice::Instance()->pressedState;
  pressed = {};
  pressed.x = keys.x;
  pressed.y = keys.y;
  pressed.buttons[0] = keys.decide ? 1 : 0;
  pressed.buttons[1] = keys.cancel ? 1 : 0;
}

void Fail(const char* what) {
  // Also where the sanitizers report, which stays open when the fuzzer closes stderr.
  const std::string line = std::string("fuzz: check failed: ") + what;
  std::fprintf(stderr, "%s\n", line.c_str());
  __sanitizer_report_error_summary(line.c_str());
  std::abort();
}

InputScope::InputScope() {
  platform::SetClock(&clock);
  EmptyFolderContents(LooseFolder());
  std::error_code ignored;
  std::filesystem::remove_all(SaveFolder(), ignored);
  engine::ArchiveIndex::Instance()->Build(EmptyFolder());
}

InputScope::~InputScope() {
  for (const engine::TeardownStep& step : scenes::GameShellConfig().teardown) {
    if (std::find(kKept.begin(), kKept.end(), step.name) == kKept.end()) step.destroy();
  }
  platform::SetClock(nullptr);
}

}  // namespace fuzz

// Makes the scratch folders before the first input, so every input finds them.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  (void)fuzz::TheScratch();
  return 0;
}
