// Seeds for the fuzz targets, made from the sample data: the entries of the built pack, each given
// to the targets that read its kind, and files that the game's own writers make of sample data
// (saves, settings, compressed files, archives, a small map) or that are cut from sample files
// (short sounds, a small bitmap).
//
//   tolvarine_fuzz_seeds [--small] PACK FOLDER
//
// writes FOLDER/<target>/<seed>. With --small only the few small seeds that are committed under
// tests/fuzz/corpus are made; without it every entry of the pack goes in too.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "SoundWriters.h"
#include "data/GameData.h"
#include "data/MemberRecord.h"
#include "data/Roster.h"
#include "data/SaveFile.h"
#include "data/TileMapFormat.h"
#include "engine/files/ArchiveFormat.h"
#include "engine/files/ByteReader.h"
#include "engine/files/CompressedFile.h"
#include "engine/files/LzssCodec.h"
#include "engine/graphics/ImageHeader.h"
#include "engine/graphics/PackFormat.h"
#include "engine/sound/SoundEffect.h"
#include "platform/ImageDecode.h"
#include "platform/RenderDevice.h"
#include "platform/Sjis.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Committed seeds stay below this; larger sample files are cut or left to the run-time seeds.
constexpr size_t kSmallSeed = 8 * 1024;
constexpr int kSmallSeedsPerTarget = 4;
// The fuzzer holds its whole corpus in memory and grows inputs up to its largest seed, so larger
// sample files (the big packs) stay out of the run-time seeds too; so do all but a few maps.
constexpr size_t kLargeSeed = 96 * 1024;
constexpr int kMapSeeds = 3;
constexpr size_t kSmallTextLines = 24;
constexpr int kShortSoundFrames = 200;
constexpr int kSmallImageSide = 16;

struct Entry {
  std::string name;  // CP932
  Bytes bytes;
};

class Seeds {
 public:
  Seeds(std::filesystem::path root, bool small) : root_(std::move(root)), small_(small) {}
  bool small() const { return small_; }

  // A seed of the sample data; in small mode only a few small ones a target.
  void AddSample(const std::string& target, const std::string& utf8Name, const Bytes& bytes) {
    if (bytes.size() > kLargeSeed) return;
    if (small_ && (bytes.size() > kSmallSeed || samples_[target] == kSmallSeedsPerTarget)) return;
    ++samples_[target];
    Add(target, utf8Name, bytes);
  }
  // A seed made here, or one that must be large; always taken.
  void Add(const std::string& target, const std::string& utf8Name, const Bytes& bytes) {
    const std::filesystem::path folder = root_ / target;
    std::filesystem::create_directories(folder);
    fuzz::WriteBytes(folder / utf8Name, bytes);
    ++count_;
  }
  int count() const { return count_; }

 private:
  std::filesystem::path root_;
  bool small_;
  int count_ = 0;
  std::map<std::string, int> samples_;
};

Bytes BytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

std::string Extension(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

// The first lines of a text, for a small seed of a long table.
Bytes FirstLines(const Bytes& text, size_t lines) {
  size_t at = 0;
  for (size_t n = 0; n < lines && at < text.size(); ++at) {
    if (text[at] == '\n') ++n;
  }
  return Bytes(text.begin(), text.begin() + static_cast<ptrdiff_t>(at));
}

std::optional<std::vector<Entry>> ReadPack(const std::filesystem::path& path) {
  engine::ArchiveFile archive(path);
  std::string error;
  const auto directory = archive.ReadDirectory(&error, nullptr);
  if (!directory) {
    std::fprintf(stderr, "fuzz seeds: %s: %s\n", path.c_str(), error.c_str());
    return std::nullopt;
  }
  std::vector<Entry> entries;
  for (const engine::ArchiveDirectoryEntry& item : *directory) {
    auto bytes = archive.ReadItem(item.offset, engine::kMaxArchiveEntrySize, &error);
    if (bytes) entries.push_back({item.name, std::move(*bytes)});
  }
  return entries;
}

// Which text targets read a text file, by its UTF-8 name.
std::vector<std::string> TextTargets(const std::string& utf8Name) {
  static const std::map<std::string, std::vector<std::string>> kTargets = {
      {"awake.txt", {"layout"}},
      {"clubroomwnd.txt", {"layout"}},
      {"levelup.txt", {"layout"}},
      {"monster.txt", {"layout"}},
      {"statuswnd1.txt", {"layout"}},
      {"statuswnd2.txt", {"layout"}},
      {"sure.txt", {"layout"}},
      {"negotiation.txt", {"layout"}},
      {"エンディング.txt", {"script"}},
      {"フォロンメルゥ.txt", {"script"}},
      {"bgmlist.txt", {"sound_lists"}},
      {"selist.txt", {"sound_lists"}},
      {"item.txt", {"item_table"}},
      {"dungeon.txt", {"dungeon_table"}},
      {"dungeonname.txt", {"dungeon_table"}},
      {"モンスター図鑑.txt", {"monster_book"}},
      {"モンスターデータ.txt", {"monster_book"}},
      {"monsterdata.txt", {"monster_data"}},
      {"メッセージ.txt", {"text_tables"}},
      {"diary.txt", {"text_tables"}},
      {"メッセージ2.txt", {"text_tables"}},
      {"称号.csv", {"text_tables"}},
      {"position.txt", {"text_tables"}},
      {"ボス味方システム.txt", {"text_tables"}},
      {"experience.txt", {"text_tables"}},
  };
  std::vector<std::string> targets = {"text_reader"};
  if (const auto found = kTargets.find(utf8Name); found != kTargets.end()) {
    targets.insert(targets.end(), found->second.begin(), found->second.end());
  }
  return targets;
}

void AddText(Seeds& seeds, const std::string& utf8Name, const Bytes& text) {
  // A long table gives its first lines in small mode.
  const Bytes& seed =
      seeds.small() && text.size() > kSmallSeed ? FirstLines(text, kSmallTextLines) : text;
  for (const std::string& target : TextTargets(utf8Name)) {
    if (target == "text_reader") {
      seeds.AddSample(target, utf8Name, seed);
    } else {
      seeds.Add(target, utf8Name, seed);
    }
  }
}

void AddPack(Seeds& seeds, const std::string& utf8Name, const Bytes& file) {
  seeds.AddSample("texture_pack", utf8Name, file);
  std::string error;
  const auto body = engine::DecodePackFile(file, &error);
  if (!body) return;
  seeds.AddSample("texture_pack", utf8Name + ".body", *body);
  const auto parsed = engine::ParsePackBody(*body, &error);
  if (!parsed) return;
  for (const engine::EmbeddedFileSpan& image : parsed->files) {
    const auto begin = body->begin() + static_cast<ptrdiff_t>(image.offset);
    seeds.AddSample("image", platform::Cp932ToUtf8(image.name),
                    Bytes(begin, begin + static_cast<ptrdiff_t>(image.size)));
  }
}

void AddSound(Seeds& seeds, const std::string& utf8Name, const Bytes& file) {
  if (Extension(utf8Name) == ".ogg") {
    seeds.AddSample("ogg_sound", utf8Name, file);
    seeds.AddSample("music_stream", utf8Name, file);
    return;
  }
  if (!seeds.small()) seeds.AddSample("wav", utf8Name, file);
  // The first frames of the effect, as a short WAV of the same format.
  const auto pcm = engine::SoundEffect::ParseWav(file.data(), file.size());
  if (!pcm) return;
  const size_t keep =
      std::min(pcm->samples.size(), static_cast<size_t>(kShortSoundFrames * pcm->format.channels));
  const std::vector<int16_t> start(pcm->samples.begin(),
                                   pcm->samples.begin() + static_cast<ptrdiff_t>(keep));
  seeds.AddSample("wav", "short-" + utf8Name,
                  soundsynth::EncodeWav(start, pcm->format.channels, pcm->format.rate));
}

// A 32-bit bottom-up BMP of the pixels (0xAARRGGBB).
Bytes EncodeBmp(const std::vector<uint32_t>& pixels, int width, int height) {
  constexpr uint32_t kHeaders = 14 + 40;
  const auto imageBytes = static_cast<uint32_t>(pixels.size() * 4);
  Bytes out;
  out.push_back('B');
  out.push_back('M');
  soundsynth::PutU32(out, kHeaders + imageBytes);
  soundsynth::PutU32(out, 0);
  soundsynth::PutU32(out, kHeaders);
  soundsynth::PutU32(out, 40);
  soundsynth::PutU32(out, static_cast<uint32_t>(width));
  soundsynth::PutU32(out, static_cast<uint32_t>(height));
  soundsynth::PutU16(out, 1);
  soundsynth::PutU16(out, 32);
  for (int i = 0; i < 6; ++i) soundsynth::PutU32(out, 0);  // no compression, sizes and palette
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x)
      soundsynth::PutU32(out, pixels[static_cast<size_t>(y) * width + x]);
  }
  return out;
}

// The top-left corner of a sample picture as a BMP: the sample set has PNGs only.
void AddBitmap(Seeds& seeds, const std::vector<Entry>& entries) {
  for (const Entry& entry : entries) {
    if (Extension(entry.name) != ".qvt") continue;
    std::string error;
    const auto body = engine::DecodePackFile(entry.bytes, &error);
    const auto parsed = body ? engine::ParsePackBody(*body, &error) : std::nullopt;
    if (!parsed || parsed->files.empty()) continue;
    const engine::EmbeddedFileSpan& file = parsed->files.front();
    const uint8_t* bytes = body->data() + file.offset;
    const auto header = engine::ReadImageSize(bytes, file.size);
    if (!header) continue;
    const auto image =
        platform::DecodeImage(header->format, bytes, file.size, platform::kMaxTextureSide);
    if (!image) continue;
    const int w = std::min(image->width, kSmallImageSide),
              h = std::min(image->height, kSmallImageSide);
    std::vector<uint32_t> corner;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x)
        corner.push_back(image->pixels[static_cast<size_t>(y) * image->width + x]);
    }
    seeds.Add("image", "corner.bmp", EncodeBmp(corner, w, h));
    return;
  }
}

// A three by two map of the sample's ground, wall and stairs tiles.
void AddSmallMap(Seeds& seeds) {
  data::TileMapData map;
  map.width = 3;
  map.height = 2;
  map.groundNames[1] = platform::Utf8ToCp932("地面.png");
  map.groundNames[2] = platform::Utf8ToCp932("壁.png");
  map.groundNames[3] = platform::Utf8ToCp932("階段.png");
  map.upperNames[1] = platform::Utf8ToCp932("木.png");
  map.cells = {{2, 0, 1}, {1, 1, 0}, {3, 0, 0}, {1, 0, 0}, {2, 0, 1}, {1, 0, 0}};
  seeds.Add("tile_map", "small.scm", data::BuildTileMap(map));
}

// Archives of a few small text entries: whole, with a name twice, with an entry past the end and
// cut short.
void AddArchives(Seeds& seeds, const std::vector<Entry>& entries) {
  engine::ArchiveWriter writer;
  engine::ArchiveWriter twice;
  int taken = 0;
  for (const Entry& entry : entries) {
    const std::string ext = Extension(entry.name);
    if ((ext != ".txt" && ext != ".csv") || entry.bytes.size() > 256 || taken == 3) continue;
    writer.Add(entry.name, entry.bytes);
    twice.Add(entry.name, entry.bytes);
    twice.Add(entry.name, BytesOf("//"));
    ++taken;
  }
  const Bytes archive = writer.Build();
  seeds.Add("archive", "small.pr6", archive);
  seeds.Add("archive", "twice.pr6", twice.Build());
  Bytes pastEnd = archive;
  engine::PutU32(pastEnd.data() + engine::kArchiveHeaderSize + engine::kArchiveEntrySize +
                     engine::kArchiveEntryOffsetField,
                 static_cast<uint32_t>(archive.size()));
  seeds.Add("archive", "past-end.pr6", pastEnd);
  seeds.Add("archive", "cut.pr6", Bytes(archive.begin(), archive.end() - 8));
  if (!seeds.small()) {
    engine::ArchiveWriter texts;
    for (const Entry& entry : entries) {
      const std::string ext = Extension(entry.name);
      if (ext == ".txt" || ext == ".csv") texts.Add(entry.name, entry.bytes);
    }
    seeds.Add("archive", "texts.pr6", texts.Build());
  }
}

std::optional<Bytes> ReadPayload(const char* name) {
  std::deque<std::string> folders = {"Tolvarine", "Data"};
  return engine::LzssCodec().ReadCompressedFile(folders, name);
}

// The parts of a payload the current version wrote: the header, the four sections, the 17-byte
// tail and the club block.
struct SaveParts {
  Bytes sections;
  int32_t depthBits = 0;
  uint8_t savedByte = 0;
  int32_t diaryBits = 0;
  int32_t bossBits = 0;
  int32_t talkCounter = 0;
  std::vector<std::vector<Bytes>> lists;  // the party's records, then the club list's
};

int32_t WordAt(const Bytes& bytes, size_t at) {
  return static_cast<int32_t>(*engine::ByteReader(bytes).U32(at));
}

SaveParts SplitSave(const Bytes& payload) {
  SaveParts parts;
  size_t at = data::kSaveHeaderSize;
  for (const size_t entrySize : {8u, 8u, 4u, 12u})
    at += 4 + entrySize * static_cast<size_t>(WordAt(payload, at));
  parts.sections.assign(payload.begin() + data::kSaveHeaderSize,
                        payload.begin() + static_cast<ptrdiff_t>(at));
  parts.depthBits = WordAt(payload, at);
  parts.savedByte = payload[at + 4];
  parts.diaryBits = WordAt(payload, at + 5);
  parts.bossBits = WordAt(payload, at + 9);
  parts.talkCounter = WordAt(payload, at + 13);
  at += 17 + 4;  // the club block's size word
  for (int list = 0; list < 2; ++list) {
    const auto count = static_cast<size_t>(WordAt(payload, at));
    at += 4;
    parts.lists.emplace_back();
    for (size_t i = 0; i < count; ++i, at += data::kMemberRecordSize) {
      parts.lists.back().emplace_back(
          payload.begin() + static_cast<ptrdiff_t>(at),
          payload.begin() + static_cast<ptrdiff_t>(at + data::kMemberRecordSize));
    }
  }
  return parts;
}

// The same progress and club in an older version's form.
Bytes OlderSave(const SaveParts& parts, data::SaveVersion version) {
  data::PayloadWriter out;
  data::AppendSaveHeader(out.bytes, data::kSaveHeaderWord, data::SaveSignature(version));
  out.Append(parts.sections);
  if (version != data::SaveVersion::Unversioned) out.I32(parts.depthBits);
  out.U8(parts.savedByte);
  if (version == data::SaveVersion::V1003 || version == data::SaveVersion::Unversioned) {
    out.U8(static_cast<uint8_t>(parts.diaryBits));
  } else {
    out.I32(parts.diaryBits);
  }
  out.I32(parts.bossBits);
  out.I32(parts.talkCounter);
  const size_t recordSize = data::MemberRecordSize(data::RecordFormOf(version));
  out.I32(static_cast<int32_t>(12 + recordSize * (parts.lists[0].size() + parts.lists[1].size())));
  for (const std::vector<Bytes>& list : parts.lists) {
    out.I32(static_cast<int32_t>(list.size()));
    for (const Bytes& record : list) out.Append({record.data(), recordSize});
  }
  return out.bytes;
}

// Saves and settings as the game writes them, of a club of three and some progress; the save in
// every older form too, cut short, and the files whole (compressed) for the compressed files.
void AddSaves(Seeds& seeds) {
  fuzz::InputScope scope;
  data::Roster& roster = *data::Roster::Instance();
  roster.AddPartyMember(fuzz::SampleMember(1, "山田", "太郎", 0));
  roster.AddPartyMember(
      fuzz::SampleMember(2, "佐藤", "花子", data::MemberRecord::kAwakenedFlag | 2u << 8));
  roster.AddClubMember(fuzz::SampleMember(3, "鈴木", "一郎", 0));
  data::GameData& game = *data::GameData::Instance();
  game.monsterKnowledge = {{0, 0x3FF}, {4, 0x103}, {12, 0x120}};
  game.killCounts = {{1, 5}, {5, 2}};
  game.RecordStageBossBeaten(1 << 16 | 1);
  game.RecordStageBossBeaten(2 << 16 | 1);
  game.AddBossAlly(12);
  game.MarkDiaryFound(1);
  game.MarkDiaryFound(3);
  game.RecordDepthReached(8, 100);
  game.talkCounter = 4;
  game.joypadDecide = 2;
  game.joypadCancel = 3;
  if (!game.SaveGame()) fuzz::Fail("the sample game is not saved");
  game.SaveConfig();

  const auto save = ReadPayload("game.dat");
  const auto config = ReadPayload("game.cfg");
  if (!save || !config) fuzz::Fail("the sample save does not read back");
  seeds.Add("save_game", "v1006.dat", *save);
  const SaveParts parts = SplitSave(*save);
  seeds.Add("save_game", "v1005.dat", OlderSave(parts, data::SaveVersion::V1005));
  seeds.Add("save_game", "v1004.dat", OlderSave(parts, data::SaveVersion::V1004));
  seeds.Add("save_game", "v1003.dat", OlderSave(parts, data::SaveVersion::V1003));
  seeds.Add("save_game", "unversioned.dat", OlderSave(parts, data::SaveVersion::Unversioned));
  seeds.Add("save_game", "cut.dat", Bytes(save->begin(), save->end() - 100));
  seeds.Add("save_config", "game.cfg", *config);
  Bytes foreign = *config;
  foreign[data::kSignatureOffset] ^= 0x20;
  seeds.Add("save_config", "foreign.cfg", foreign);

  engine::LzssCodec codec;
  seeds.Add("compressed", "game.dat", engine::MakeCompressedFile(codec, "game.dat", *save));
  seeds.Add("compressed", "game.cfg", engine::MakeCompressedFile(codec, "game.cfg", *config));
}

void AddCompressedTexts(Seeds& seeds, const std::vector<Entry>& entries) {
  engine::LzssCodec codec;
  int taken = 0;
  for (const Entry& entry : entries) {
    if (Extension(entry.name) != ".txt" || entry.bytes.size() > 1024 || taken == 2) continue;
    seeds.Add("compressed", platform::Cp932ToUtf8(entry.name) + ".lz",
              engine::MakeCompressedFile(codec, entry.name, entry.bytes));
    ++taken;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const bool small = !args.empty() && args.front() == "--small";
  if (small) args.erase(args.begin());
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: tolvarine_fuzz_seeds [--small] PACK FOLDER\n");
    return 2;
  }
  const auto entries = ReadPack(args[0]);
  if (!entries) return 1;
  Seeds seeds(std::filesystem::absolute(args[1]), small);
  int maps = 0;
  for (const Entry& entry : *entries) {
    const std::string name = platform::Cp932ToUtf8(entry.name);
    const std::string ext = Extension(name);
    if (ext == ".txt" || ext == ".csv") {
      AddText(seeds, name, entry.bytes);
    } else if (ext == ".qvt") {
      AddPack(seeds, name, entry.bytes);
    } else if (ext == ".scm") {
      if (!small && maps++ < kMapSeeds) seeds.Add("tile_map", name, entry.bytes);
    } else if (ext == ".ogg" || ext == ".wav") {
      AddSound(seeds, name, entry.bytes);
    }
  }
  AddBitmap(seeds, *entries);
  AddSmallMap(seeds);
  AddArchives(seeds, *entries);
  AddCompressedTexts(seeds, *entries);
  AddSaves(seeds);
  std::printf("fuzz seeds: %d files in %s\n", seeds.count(), args[1].c_str());
  return 0;
}
