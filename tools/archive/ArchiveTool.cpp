// tolvarine-archive: makes, lists and extracts the game's data archives, and packs and unpacks
// compressed files such as the save.

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string_view>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/files/ArchiveFormat.h"
#include "engine/files/CompressedFile.h"
#include "engine/files/FileNames.h"
#include "engine/files/LzssCodec.h"
#include "platform/Files.h"
#include "platform/Sjis.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage:\n"
    "  tolvarine-archive create [--cp932-text] ARCHIVE [FILE...]\n"
    "                                                 pack FILEs into a new ARCHIVE; each entry is\n"
    "                                                 named by its file name, in CP932;\n"
    "                                                 --cp932-text converts the contents of .txt\n"
    "                                                 and .csv files from UTF-8 to CP932\n"
    "  tolvarine-archive list ARCHIVE                 show unpacked size, packed size and name\n"
    "  tolvarine-archive extract ARCHIVE [-C FOLDER] [NAME...]\n"
    "                                                 write all entries, or the NAMEd ones, into\n"
    "                                                 FOLDER (the current folder by default)\n"
    "  tolvarine-archive pack FILE OUTPUT [--name NAME]\n"
    "                                                 store FILE as a compressed file (the header\n"
    "                                                 names OUTPUT's file name unless NAME is given)\n"
    "  tolvarine-archive unpack COMPRESSED OUTPUT     write the payload of a compressed file\n"
    "Names are given and shown in UTF-8. Nothing is written unless the whole command succeeds.\n";

// One line on stderr and a non-zero exit, from anywhere below main.
struct ToolError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string Quote(const std::string& utf8) { return "\"" + utf8 + "\""; }

size_t CountUtf8Characters(std::string_view utf8) {
  size_t count = 0;
  for (char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

size_t CountCp932Characters(std::string_view cp932) {
  size_t count = 0;
  for (size_t i = 0; i < cp932.size(); ++count) {
    i += platform::IsSjisLeadByte(static_cast<unsigned char>(cp932[i])) ? 2 : 1;
  }
  return count;
}

// The CP932 form of a UTF-8 text, or nothing when a character has none (the converter drops those).
std::optional<std::string> StrictCp932(std::string_view utf8) {
  std::string cp932 = platform::Utf8ToCp932(utf8);
  if (CountCp932Characters(cp932) != CountUtf8Characters(utf8)) return std::nullopt;
  return cp932;
}

std::string ToCp932Name(const std::string& utf8) {
  const auto converted = StrictCp932(utf8);
  if (!converted) throw ToolError(Quote(utf8) + " has no CP932 form");
  const std::string& cp932 = *converted;
  if (cp932.size() >= engine::kArchiveNameSize) {
    throw ToolError(Quote(utf8) + " is longer than " + std::to_string(engine::kArchiveNameSize - 1) +
                    " bytes in CP932");
  }
  return cp932;
}

std::vector<uint8_t> ReadInput(const fs::path& path, size_t maxSize) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) throw ToolError(path.string() + ": no such file");
  auto bytes = platform::ReadWholeFile(path, maxSize);
  if (!bytes) throw ToolError(path.string() + ": can't be read or is larger than " + std::to_string(maxSize) + " bytes");
  return std::move(*bytes);
}

void WriteOutput(const fs::path& path, std::span<const uint8_t> bytes) {
  std::string error;
  if (!platform::WriteFileAtomically(path, bytes, &error)) throw ToolError(error);
}

bool IsTextTable(const fs::path& path) {
  const std::string extension = path.extension().string();
  return extension == ".txt" || extension == ".csv";
}

std::vector<uint8_t> TextToCp932(const fs::path& path, const std::vector<uint8_t>& utf8) {
  const auto cp932 = StrictCp932({reinterpret_cast<const char*>(utf8.data()), utf8.size()});
  if (!cp932) throw ToolError(path.string() + ": not UTF-8, or holds a character with no CP932 form");
  return {cp932->begin(), cp932->end()};
}

int Create(std::vector<std::string> args) {
  bool convertText = false;
  if (!args.empty() && args[0] == "--cp932-text") {
    convertText = true;
    args.erase(args.begin());
  }
  if (args.empty()) throw UsageError("create needs an archive");
  engine::ArchiveWriter writer;
  std::set<std::string> names;
  for (size_t i = 1; i < args.size(); ++i) {
    const fs::path input = args[i];
    const std::string name = ToCp932Name(input.filename().string());
    if (!names.insert(name).second) throw ToolError("two files are named " + Quote(input.filename().string()));
    std::vector<uint8_t> bytes = ReadInput(input, engine::kMaxArchiveEntrySize);
    if (convertText && IsTextTable(input)) bytes = TextToCp932(input, bytes);
    writer.Add(name, bytes);
  }
  WriteOutput(args[0], writer.Build());
  return 0;
}

struct Entry {
  engine::ArchiveDirectoryEntry where;
  engine::ArchiveItemSizes sizes;
};

// Every entry of an archive; a damaged one fails the whole command.
std::vector<Entry> ReadEntries(engine::ArchiveFile& archive, const std::string& path) {
  if (!archive.IsOpen()) throw ToolError(path + ": can't be opened");
  std::string error;
  std::vector<std::string> skipped;
  auto directory = archive.ReadDirectory(&error, &skipped);
  if (!directory) throw ToolError(path + ": not an archive: " + error);
  if (!skipped.empty()) throw ToolError(path + ": damaged: " + skipped.front());
  std::vector<Entry> entries;
  for (auto& where : *directory) {
    auto sizes = archive.ReadItemSizes(where.offset, &error);
    if (!sizes) throw ToolError(path + ": damaged: entry " + Quote(platform::Cp932ToUtf8(where.name)) + ": " + error);
    entries.push_back({std::move(where), *sizes});
  }
  return entries;
}

int List(const std::vector<std::string>& args) {
  if (args.size() != 1) throw UsageError("list needs one archive");
  engine::ArchiveFile archive(args[0]);
  for (const Entry& entry : ReadEntries(archive, args[0])) {
    std::printf("%10" PRIu32 " %10" PRIu32 "  %s\n", entry.sizes.unpacked, entry.sizes.packed,
                platform::Cp932ToUtf8(entry.where.name).c_str());
  }
  return 0;
}

int Extract(const std::vector<std::string>& args) {
  if (args.empty()) throw UsageError("extract needs an archive");
  fs::path folder = ".";
  std::vector<std::string> wanted;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "-C") {
      if (++i == args.size()) throw UsageError("-C needs a folder");
      folder = args[i];
    } else {
      wanted.push_back(ToCp932Name(args[i]));
    }
  }
  std::error_code error;
  if (!fs::is_directory(folder, error)) throw ToolError(folder.string() + ": no such folder");

  engine::ArchiveFile archive(args[0]);
  // The game takes the first entry of a name; so does extraction.
  std::map<std::string, uint32_t> offsets;
  std::vector<std::string> order;
  for (const Entry& entry : ReadEntries(archive, args[0])) {
    if (offsets.emplace(entry.where.name, entry.where.offset).second) order.push_back(entry.where.name);
  }
  if (!wanted.empty()) order = wanted;

  // Everything is decoded before anything is written.
  std::vector<std::pair<fs::path, std::vector<uint8_t>>> outputs;
  for (const std::string& name : order) {
    const std::string shown = Quote(platform::Cp932ToUtf8(name));
    const auto found = offsets.find(name);
    if (found == offsets.end()) throw ToolError(args[0] + ": no entry " + shown);
    if (!engine::IsPlainFileName(name)) throw ToolError(args[0] + ": refused to write entry " + shown);
    std::string why;
    auto bytes = archive.ReadItem(found->second, engine::kMaxArchiveEntrySize, &why);
    if (!bytes) throw ToolError(args[0] + ": entry " + shown + ": " + why);
    outputs.emplace_back(folder / platform::Cp932ToUtf8(name), std::move(*bytes));
  }
  for (const auto& [path, bytes] : outputs) WriteOutput(path, bytes);
  return 0;
}

int Pack(const std::vector<std::string>& args) {
  if (args.size() != 2 && !(args.size() == 4 && args[2] == "--name")) {
    throw UsageError("pack needs a file and an output, and optionally --name NAME");
  }
  const fs::path output = args[1];
  const std::string name = ToCp932Name(args.size() == 4 ? args[3] : output.filename().string());
  const std::vector<uint8_t> payload = ReadInput(args[0], engine::kMaxArchiveEntrySize);
  auto codec = std::make_unique<engine::LzssCodec>();
  WriteOutput(output, engine::MakeCompressedFile(*codec, name, payload));
  return 0;
}

int Unpack(const std::vector<std::string>& args) {
  if (args.size() != 2) throw UsageError("unpack needs a compressed file and an output");
  const auto file =
      ReadInput(args[0], engine::kCompressedHeaderSize + 2 * size_t{engine::kMaxArchiveEntrySize});
  std::string error;
  const auto payload = engine::DecodeCompressedFile(file, engine::kMaxArchiveEntrySize, &error);
  if (!payload) throw ToolError(args[0] + ": not a compressed file: " + error);
  WriteOutput(args[1], *payload);
  return 0;
}

int Run(const std::string& command, const std::vector<std::string>& args) {
  if (command == "create") return Create(args);
  if (command == "list") return List(args);
  if (command == "extract") return Extract(args);
  if (command == "pack") return Pack(args);
  if (command == "unpack") return Unpack(args);
  throw UsageError("unknown command " + Quote(command));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string command = argv[1];
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  try {
    return Run(command, std::vector<std::string>(argv + 2, argv + argc));
  } catch (const UsageError& error) {
    std::fprintf(stderr, "tolvarine-archive: %s (see --help)\n", error.what());
    return 2;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tolvarine-archive: %s\n", error.what());
    return 1;
  }
}
