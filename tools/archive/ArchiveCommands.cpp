/*
 * Implements the archive commands: create, list and extract for archives, and pack and unpack for
 * single compressed files, all on the engine's file formats. Names inside archives are CP932 and
 * names on disk are UTF-8, so each command converts at the boundary. Reading an archive goes
 * through ReadEntries, which refuses any damage instead of skipping it. Extract checks every
 * target name and decodes every entry before it writes anything. Every failure is thrown as a
 * ToolError or UsageError.
 */
#include "ArchiveCommands.h"

#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ToolSupport.h"
#include "engine/files/ArchiveFormat.h"
#include "engine/files/CompressedFile.h"
#include "engine/files/FileNames.h"
#include "engine/files/LzssCodec.h"
#include "platform/Sjis.h"

namespace tool {
namespace {

// Used when pathconf reports no positive limit for the folder.
constexpr long kDefaultMaxName = 255;  // when the folder does not say

// Only .txt and .csv inputs are re-encoded under --cp932-text; all others are stored as they are.
bool IsTextTable(const fs::path& path) {
  const std::string extension = path.extension().string();
  return extension == ".txt" || extension == ".csv";
}

// The whole file is refused if any character fails to convert; nothing is replaced or dropped.
std::vector<uint8_t> TextToCp932(const fs::path& path, const std::vector<uint8_t>& utf8) {
  const auto cp932 = StrictCp932({reinterpret_cast<const char*>(utf8.data()), utf8.size()});
  if (!cp932)
    throw ToolError(path.string() + ": not UTF-8, or holds a character with no CP932 form");
  return {cp932->begin(), cp932->end()};
}

// Pairs an entry's name and offset from the directory with the sizes read from its item header.
struct Entry {
  engine::ArchiveDirectoryEntry where;
  engine::ArchiveItemSizes sizes;
};

// Every entry of an archive; a damaged one fails the whole command.
std::vector<Entry> ReadEntries(engine::ArchiveFile& archive, const std::string& path) {
  // An archive that can't be opened is reported before its directory is read.
  if (!archive.IsOpen()) throw ToolError(path + ": can't be opened");
  std::string error;
  std::vector<std::string> skipped;
  auto directory = archive.ReadDirectory(&error, &skipped);
  if (!directory) throw ToolError(path + ": not an archive: " + error);
  // Any entry the directory reader skipped fails the command, and only the first one is named.
  if (!skipped.empty()) throw ToolError(path + ": damaged: " + skipped.front());
  std::vector<Entry> entries;
  for (auto& where : *directory) {
    // Each entry's sizes are read here, so a damaged item header fails even a plain listing.
    auto sizes = archive.ReadItemSizes(where.offset, &error);
    if (!sizes)
      throw ToolError(path + ": damaged: entry " + Quote(platform::Cp932ToUtf8(where.name)) + ": " +
                      error);
    entries.push_back({std::move(where), *sizes});
  }
  return entries;
}

// Where an entry is written, or a ToolError when its name can't become a file of its own in the
// folder: a path, a name with no exact UTF-8 form, one too long for the file system, or a name
// already taken by something that is not a file.
fs::path ExtractPath(const fs::path& folder, const std::string& cp932, const std::string& archive) {
  // The name must survive CP932 to UTF-8 and back unchanged, or the file written would carry a
  // different name from the entry.
  const std::string utf8 = platform::Cp932ToUtf8(cp932);
  const std::string refused = archive + ": refused to write entry " + Quote(utf8);
  if (!engine::IsPlainFileName(cp932)) throw ToolError(refused + ": not a plain file name");
  if (platform::Utf8ToCp932(utf8) != cp932) throw ToolError(refused + ": no exact UTF-8 form");
  // The limit is checked against the UTF-8 bytes, the form the name takes on disk.
  const long maxName = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  if (utf8.size() > static_cast<size_t>(maxName > 0 ? maxName : kDefaultMaxName)) {
    throw ToolError(refused + ": too long a file name here");
  }
  const fs::path path = folder / utf8;
  std::error_code error;
  // symlink_status does not follow links. If the status can't be read, it reports that nothing
  // exists and the path is accepted; an existing regular file or link passes, while a folder or
  // other non-file is refused.
  const fs::file_status status = fs::symlink_status(path, error);
  if (fs::exists(status) && !fs::is_regular_file(status) && !fs::is_symlink(status)) {
    throw ToolError(refused + ": something other than a file has that name");
  }
  return path;
}

}  // namespace

// Takes an optional --cp932-text as the first word, then the archive, then the input files in the
// order they are stored; an archive with no inputs is allowed.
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
    // Duplicates are found by the CP932 name of the file, so the same file name in two folders is
    // refused.
    if (!names.insert(name).second)
      throw ToolError("two files are named " + Quote(input.filename().string()));
    std::vector<uint8_t> bytes = ReadInput(input, engine::kMaxArchiveEntrySize);
    if (convertText && IsTextTable(input)) bytes = TextToCp932(input, bytes);
    writer.Add(name, bytes);
  }
  // The archive is written only after every input has been read and added, so a failed input
  // leaves no output.
  WriteOutput(args[0], writer.Build());
  return 0;
}

// Prints the unpacked size, then the packed size, each in a 10-character column, then the entry
// name in UTF-8.
int List(const std::vector<std::string>& args) {
  if (args.size() != 1) throw UsageError("list needs one archive");
  engine::ArchiveFile archive(args[0]);
  for (const Entry& entry : ReadEntries(archive, args[0])) {
    std::printf("%10" PRIu32 " %10" PRIu32 "  %s\n", entry.sizes.unpacked, entry.sizes.packed,
                platform::Cp932ToUtf8(entry.where.name).c_str());
  }
  return 0;
}

// Any "-C FOLDER" after the archive picks the target folder, the last one winning; every other
// word names an entry to extract.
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
    if (offsets.emplace(entry.where.name, entry.where.offset).second)
      order.push_back(entry.where.name);
  }
  // Names given on the command line replace the archive's order and are extracted in the order
  // given.
  if (!wanted.empty()) order = wanted;

  // Every name is checked and everything decoded before anything is written.
  std::vector<fs::path> paths;
  for (const std::string& name : order) {
    if (!offsets.contains(name))
      throw ToolError(args[0] + ": no entry " + Quote(platform::Cp932ToUtf8(name)));
    paths.push_back(ExtractPath(folder, name, args[0]));
  }
  std::vector<std::vector<uint8_t>> contents;
  for (const std::string& name : order) {
    std::string why;
    auto bytes = archive.ReadItem(offsets.at(name), engine::kMaxArchiveEntrySize, &why);
    if (!bytes)
      throw ToolError(args[0] + ": entry " + Quote(platform::Cp932ToUtf8(name)) + ": " + why);
    contents.push_back(std::move(*bytes));
  }
  // paths and contents line up by index, since both were built in the same order.
  for (size_t i = 0; i < paths.size(); ++i) WriteOutput(paths[i], contents[i]);
  return 0;
}

// Takes the input and the output, then optionally --name NAME; the stored name otherwise defaults
// to the output's file name.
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
  // The read is capped at a header plus twice the largest entry size, while the decoded payload is
  // capped at the largest entry size.
  const auto file =
      ReadInput(args[0], engine::kCompressedHeaderSize + 2 * size_t{engine::kMaxArchiveEntrySize});
  std::string error;
  const auto payload = engine::DecodeCompressedFile(file, engine::kMaxArchiveEntrySize, &error);
  if (!payload) throw ToolError(args[0] + ": not a compressed file: " + error);
  WriteOutput(args[1], *payload);
  return 0;
}

}  // namespace tool
