// Data archives: the directory, then every entry it lists, read as the game reads them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "engine/files/ArchiveFormat.h"
#include "engine/files/ArchiveIndex.h"

namespace {

constexpr std::string_view kSecondTry = ".pr3";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InputScope scope;
  // Beside the loose files, in a folder of its own, as the archives lie beside the game.
  const std::filesystem::path folder = fuzz::LooseFolder() / "archives";
  std::filesystem::create_directory(folder);
  const std::filesystem::path path = folder / engine::ArchiveIndex::kArchiveNames[0];
  fuzz::WriteBytes(path, fuzz::BytesOf(data, size));

  engine::ArchiveIndex& index = *engine::ArchiveIndex::Instance();
  index.Build(folder);
  engine::ArchiveFile archive(path);
  std::string error;
  std::vector<std::string> skipped;
  const auto entries = archive.ReadDirectory(&error, &skipped);
  if (!entries) return 0;
  for (const engine::ArchiveDirectoryEntry& entry : *entries) {
    const auto sizes = archive.ReadItemSizes(entry.offset, &error);
    const auto item = archive.ReadItem(entry.offset, engine::kMaxArchiveEntrySize, &error);
    fuzz::Check(!item || (sizes && item->size() == sizes->unpacked),
                "an entry decodes to its unpacked size");
    // Through the index: the first entry of a name, the way every data file is found.
    const auto loaded = index.LoadFile(entry.name);
    const auto text = index.LoadTextFile(entry.name);
    fuzz::Check(
        loaded.has_value() == text.has_value() && (!loaded || text->size() == loaded->size() + 4),
        "a text file is the file and four bytes more");
    // A name found nowhere is looked for again with ".pr3" appended.
    if (entry.name.ends_with(kSecondTry)) {
      (void)index.LoadFile(entry.name.substr(0, entry.name.size() - kSecondTry.size()));
    }
  }
  return 0;
}
