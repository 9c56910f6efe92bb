// tolvarine-archive: makes, lists and extracts the game's data archives, packs and unpacks
// compressed files such as the save, makes and lists texture packs, and writes and lists tile maps.

#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <map>
#include <optional>
#include <string_view>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "data/TileMapFormat.h"
#include "engine/files/ArchiveFormat.h"
#include "engine/files/CompressedFile.h"
#include "engine/files/FileNames.h"
#include "engine/files/LzssCodec.h"
#include "engine/graphics/ImageHeader.h"
#include "engine/graphics/PackFormat.h"
#include "engine/graphics/TextureManager.h"
#include "platform/Files.h"
#include "platform/Sjis.h"

namespace {

namespace fs = std::filesystem;

// ExtractPath falls back to this byte limit whenever pathconf gives zero or less, which covers its
// -1 for no limit or an error.
constexpr long kDefaultMaxName = 255;  // when the folder does not say

// main prints this to stdout for help and to stderr when no command is given.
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
    "  tolvarine-archive qvt-create PACK FOLDER [SPRITES]\n"
    "                                                 make a texture pack of every PNG and BMP\n"
    "                                                 file in FOLDER; SPRITES lists the sprites,\n"
    "                                                 one a line: name, image, then optionally\n"
    "                                                 x, y, width, height of the sprite in the\n"
    "                                                 image and left, top of its drawing offset,\n"
    "                                                 separated by commas (# starts a comment);\n"
    "                                                 without SPRITES each image is one sprite\n"
    "                                                 named by its file name\n"
    "  tolvarine-archive qvt-list PACK                show a texture pack's sprites and files\n"
    "  tolvarine-archive map-create MAP DESCRIPTION   write a tile map (.scm) from a text\n"
    "                                                 description: lines \"tile C GROUND [UPPER]\n"
    "                                                 [block]\" give the cell of character C\n"
    "                                                 (GROUND - for none), then a line \"map\"\n"
    "                                                 and one line of characters per row\n"
    "                                                 (# starts a comment before \"map\")\n"
    "  tolvarine-archive map-list MAP                 show a tile map as such a description\n"
    "Names are given and shown in UTF-8. Every input is read and checked before anything is\n"
    "written, and each output file appears whole or not at all.\n";

// One line on stderr and a non-zero exit, from anywhere below main.
struct ToolError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Wrong or missing command-line arguments; main reports these with a pointer to --help and exit
// status 2, where a ToolError exits 1.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Wraps text in double quotes for messages; quotes inside the text are not escaped.
std::string Quote(const std::string& utf8) { return "\"" + utf8 + "\""; }

// Counts characters by counting every byte that is not a UTF-8 continuation byte (10xxxxxx), so a
// two-byte character counts once.
size_t CountUtf8Characters(std::string_view utf8) {
  size_t count = 0;
  for (char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

// Steps two bytes at each Shift_JIS lead byte and one otherwise; a lead byte at the very end still
// counts as one character, as the step past the end just ends the loop.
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
  // A dropped character makes the two counts differ: three UTF-8 characters of which one has no
  // CP932 form convert to two CP932 characters, and 3 != 2 gives nullopt. Characters are compared
  // rather than bytes because the two encodings give the same character different byte lengths.
  if (CountCp932Characters(cp932) != CountUtf8Characters(utf8)) return std::nullopt;
  return cp932;
}

// Entry, sprite, texture and tile names all pass through here, and each may be at most
// kArchiveNameSize - 1 bytes in CP932; callers check their own smaller or larger size limits
// afterwards.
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
  // The error_code form keeps a missing or unreachable path from throwing; is_regular_file follows
  // symlinks, so a link to a file passes while a folder is refused here.
  if (!fs::is_regular_file(path, error)) throw ToolError(path.string() + ": no such file");
  // ReadWholeFile yields nothing both when reading fails and when the file is over maxSize, hence
  // one message for both.
  auto bytes = platform::ReadWholeFile(path, maxSize);
  if (!bytes) throw ToolError(path.string() + ": can't be read or is larger than " + std::to_string(maxSize) + " bytes");
  return std::move(*bytes);
}

// Commands call this only after all their input has been read and checked; WriteFileAtomically's
// error text becomes the ToolError message.
void WriteOutput(const fs::path& path, std::span<const uint8_t> bytes) {
  std::string error;
  if (!platform::WriteFileAtomically(path, bytes, &error)) throw ToolError(error);
}

// Picks the inputs --cp932-text converts; the match is exact, so .TXT or .Csv files are stored
// unchanged.
bool IsTextTable(const fs::path& path) {
  const std::string extension = path.extension().string();
  return extension == ".txt" || extension == ".csv";
}

std::vector<uint8_t> TextToCp932(const fs::path& path, const std::vector<uint8_t>& utf8) {
  // The whole file goes through StrictCp932, so any character the conversion drops fails the file
  // rather than vanishing from it.
  const auto cp932 = StrictCp932({reinterpret_cast<const char*>(utf8.data()), utf8.size()});
  if (!cp932) throw ToolError(path.string() + ": not UTF-8, or holds a character with no CP932 form");
  return {cp932->begin(), cp932->end()};
}

// Builds the archive in memory: each FILE after the archive path is named by its file name alone,
// checked, read and added in command-line order, and the archive is written only after every input
// has passed.
int Create(std::vector<std::string> args) {
  bool convertText = false;
  // --cp932-text counts only as the very first argument; anywhere else it is taken as the archive
  // or a file path.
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
    // Duplicates are judged on the CP932 file name alone, so a/x.txt and b/x.txt collide even
    // though their paths differ.
    if (!names.insert(name).second) throw ToolError("two files are named " + Quote(input.filename().string()));
    // The size limit applies to the file as read, before any text conversion.
    std::vector<uint8_t> bytes = ReadInput(input, engine::kMaxArchiveEntrySize);
    if (convertText && IsTextTable(input)) bytes = TextToCp932(input, bytes);
    writer.Add(name, bytes);
  }
  WriteOutput(args[0], writer.Build());
  return 0;
}

// A directory entry together with the unpacked and packed sizes read at its offset, so List can
// print both without reading the item.
struct Entry {
  engine::ArchiveDirectoryEntry where;
  engine::ArchiveItemSizes sizes;
};

// Every entry of an archive; a damaged one fails the whole command.
std::vector<Entry> ReadEntries(engine::ArchiveFile& archive, const std::string& path) {
  // Failure to open shows only here, through IsOpen, not when the ArchiveFile is made.
  if (!archive.IsOpen()) throw ToolError(path + ": can't be opened");
  std::string error;
  std::vector<std::string> skipped;
  auto directory = archive.ReadDirectory(&error, &skipped);
  if (!directory) throw ToolError(path + ": not an archive: " + error);
  // ReadDirectory reports entries it could not read through skipped instead of failing; any such
  // entry aborts the command, and only the first is named.
  if (!skipped.empty()) throw ToolError(path + ": damaged: " + skipped.front());
  std::vector<Entry> entries;
  // Sizes are read for every entry before returning, so list and extract fail on a damaged entry
  // before printing or writing anything.
  for (auto& where : *directory) {
    auto sizes = archive.ReadItemSizes(where.offset, &error);
    if (!sizes) throw ToolError(path + ": damaged: entry " + Quote(platform::Cp932ToUtf8(where.name)) + ": " + error);
    entries.push_back({std::move(where), *sizes});
  }
  return entries;
}

// One line per directory entry in directory order, repeated names included, with both sizes
// right-aligned in ten columns.
int List(const std::vector<std::string>& args) {
  if (args.size() != 1) throw UsageError("list needs one archive");
  engine::ArchiveFile archive(args[0]);
  for (const Entry& entry : ReadEntries(archive, args[0])) {
    std::printf("%10" PRIu32 " %10" PRIu32 "  %s\n", entry.sizes.unpacked, entry.sizes.packed,
                platform::Cp932ToUtf8(entry.where.name).c_str());
  }
  return 0;
}

// Where an entry is written, or a ToolError when its name can't become a file of its own in the
// folder: a path, a name with no exact UTF-8 form, one too long for the file system, or a name
// already taken by something that is not a file.
fs::path ExtractPath(const fs::path& folder, const std::string& cp932, const std::string& archive) {
  // Checks run in order and each refusal names the archive and the UTF-8 name: plain file name,
  // exact round trip, length, then what already sits at the path.
  const std::string utf8 = platform::Cp932ToUtf8(cp932);
  const std::string refused = archive + ": refused to write entry " + Quote(utf8);
  if (!engine::IsPlainFileName(cp932)) throw ToolError(refused + ": not a plain file name");
  // Converting back must give the very same bytes; with that, two different CP932 names can never
  // map to one UTF-8 file name.
  if (platform::Utf8ToCp932(utf8) != cp932) throw ToolError(refused + ": no exact UTF-8 form");
  // pathconf gives the longest name component in bytes for that folder's file system, so the UTF-8
  // byte length is compared; e.g. 100 three-byte characters make 300 bytes and fail against a
  // limit of 255.
  const long maxName = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  if (utf8.size() > static_cast<size_t>(maxName > 0 ? maxName : kDefaultMaxName)) {
    throw ToolError(refused + ": too long a file name here");
  }
  const fs::path path = folder / utf8;
  std::error_code error;
  // symlink_status does not follow links, so a symlink of that name passes along with regular
  // files; folders, devices and other kinds are refused.
  const fs::file_status status = fs::symlink_status(path, error);
  if (fs::exists(status) && !fs::is_regular_file(status) && !fs::is_symlink(status)) {
    throw ToolError(refused + ": something other than a file has that name");
  }
  return path;
}

// Works in three passes over the chosen names: resolve each to an offset and a target path, read
// and decode every item, then write them all; the first two passes can fail without touching the
// folder.
int Extract(const std::vector<std::string>& args) {
  if (args.empty()) throw UsageError("extract needs an archive");
  fs::path folder = ".";
  std::vector<std::string> wanted;
  for (size_t i = 1; i < args.size(); ++i) {
    // -C may come anywhere after the archive and the last one wins; every other argument is a
    // wanted entry name, converted to CP932 here so it compares with directory names.
    if (args[i] == "-C") {
      if (++i == args.size()) throw UsageError("-C needs a folder");
      folder = args[i];
    } else {
      wanted.push_back(ToCp932Name(args[i]));
    }
  }
  std::error_code error;
  // The folder is checked before the archive is opened, so a bad folder is the first error
  // reported.
  if (!fs::is_directory(folder, error)) throw ToolError(folder.string() + ": no such folder");

  engine::ArchiveFile archive(args[0]);
  // The game takes the first entry of a name; so does extraction.
  std::map<std::string, uint32_t> offsets;
  std::vector<std::string> order;
  for (const Entry& entry : ReadEntries(archive, args[0])) {
    // emplace keeps the first offset of a repeated name, and order records each name once, where
    // it first appears.
    if (offsets.emplace(entry.where.name, entry.where.offset).second) order.push_back(entry.where.name);
  }
  // Named entries replace the directory order entirely and are extracted in command-line order,
  // with a name given twice kept twice.
  if (!wanted.empty()) order = wanted;

  // Every name is checked and everything decoded before anything is written.
  std::vector<fs::path> paths;
  for (const std::string& name : order) {
    if (!offsets.contains(name)) throw ToolError(args[0] + ": no entry " + Quote(platform::Cp932ToUtf8(name)));
    paths.push_back(ExtractPath(folder, name, args[0]));
  }
  std::vector<std::vector<uint8_t>> contents;
  for (const std::string& name : order) {
    std::string why;
    // Every chosen item is decoded whole into memory, each up to kMaxArchiveEntrySize, before the
    // first write.
    auto bytes = archive.ReadItem(offsets.at(name), engine::kMaxArchiveEntrySize, &why);
    if (!bytes) throw ToolError(args[0] + ": entry " + Quote(platform::Cp932ToUtf8(name)) + ": " + why);
    contents.push_back(std::move(*bytes));
  }
  // paths and contents were both filled in the order of order, so index i pairs a path with its
  // bytes.
  for (size_t i = 0; i < paths.size(); ++i) WriteOutput(paths[i], contents[i]);
  return 0;
}

// Takes exactly FILE OUTPUT, or FILE OUTPUT --name NAME with --name in third place.
int Pack(const std::vector<std::string>& args) {
  if (args.size() != 2 && !(args.size() == 4 && args[2] == "--name")) {
    throw UsageError("pack needs a file and an output, and optionally --name NAME");
  }
  const fs::path output = args[1];
  // The header name defaults to OUTPUT's file name alone, e.g. out/save.dat gives save.dat, and
  // must pass the same CP932 checks as archive entry names.
  const std::string name = ToCp932Name(args.size() == 4 ? args[3] : output.filename().string());
  const std::vector<uint8_t> payload = ReadInput(args[0], engine::kMaxArchiveEntrySize);
  auto codec = std::make_unique<engine::LzssCodec>();
  WriteOutput(output, engine::MakeCompressedFile(*codec, name, payload));
  return 0;
}

int Unpack(const std::vector<std::string>& args) {
  if (args.size() != 2) throw UsageError("unpack needs a compressed file and an output");
  // The read limit is the header plus twice the largest payload, so a compressed body up to that
  // size is still read; the decode itself caps the payload at kMaxArchiveEntrySize.
  const auto file =
      ReadInput(args[0], engine::kCompressedHeaderSize + 2 * size_t{engine::kMaxArchiveEntrySize});
  std::string error;
  const auto payload = engine::DecodeCompressedFile(file, engine::kMaxArchiveEntrySize, &error);
  if (!payload) throw ToolError(args[0] + ": not a compressed file: " + error);
  WriteOutput(args[1], *payload);
  return 0;
}

// An image qvt-create found: its CP932 texture name and its pixel size as read from the file.
struct ImageInfo {
  std::string cp932Name;
  int width = 0;
  int height = 0;
};

bool IsImageFile(const fs::path& path) {
  // The extension is lowercased first, so .PNG and .Bmp count too; the cast to unsigned char keeps
  // tolower defined for bytes above 0x7F.
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".png" || extension == ".bmp";
}

std::vector<fs::path> ImageFiles(const fs::path& folder) {
  std::error_code error;
  if (!fs::is_directory(folder, error)) throw ToolError(folder.string() + ": no such folder");
  std::vector<fs::path> images;
  // directory_iterator without an error_code throws filesystem_error on failure, which main
  // reports as an error; subfolders are not searched, and links to files count as regular files.
  for (const auto& file : fs::directory_iterator(folder)) {
    if (file.is_regular_file() && IsImageFile(file.path())) images.push_back(file.path());
  }
  // Directory order is unspecified, so sorting the paths fixes the order of files and whole-image
  // sprites in the pack.
  std::sort(images.begin(), images.end());
  return images;
}

// Strips spaces, tabs and CRs at both ends, e.g. '  a b \r' becomes 'a b'; an all-blank text gives
// an empty string.
std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// std::stoi throws on text with no digits and on values outside int, both turned into used = 0;
// requiring used to equal the length rejects trailing text, e.g. 12px stops after 2 of 4
// characters. A leading sign is accepted.
int ParseInt(const std::string& field, const std::string& where) {
  size_t used = 0;
  int value = 0;
  try {
    value = std::stoi(field, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != field.size())
    throw ToolError(where + ": " + Quote(field) + " is not a whole number");
  return value;
}

// A sprite of the rectangle (x, y, w, h) of an image, drawn with its top-left corner offset by
// (left, top); texture coordinates against the padded texture.
engine::SpriteDef MakeSprite(const std::string& cp932Name, const ImageInfo& image, int x, int y,
                             int w, int h, int left, int top) {
  // The image's sides pass through RoundUpToPowerOfTwo as the texture size, so the sprite's
  // coordinates are worked out against that size rather than the image's own.
  return engine::MakeSpriteDef(cp932Name, image.cp932Name, x, y, w, h,
                               static_cast<float>(engine::RoundUpToPowerOfTwo(image.width)),
                               static_cast<float>(engine::RoundUpToPowerOfTwo(image.height)), left, top);
}

// getline yields no final field after a trailing comma, so one is added: a,b, gives three fields,
// the last empty. The check looks at the line as given, which ReadSpriteList has already trimmed.
std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream stream(line);
  std::string field;
  while (std::getline(stream, field, ',')) fields.push_back(Trim(field));
  if (!line.empty() && line.back() == ',') fields.emplace_back();
  return fields;
}

engine::SpriteDef ParseSpriteLine(const std::string& line, const std::string& where,
                                  const std::map<std::string, ImageInfo>& images) {
  const std::vector<std::string> fields = SplitFields(line);
  // Two fields take the whole image, six add a rectangle and eight add the drawing offset; any
  // other count fails, including the three a trailing comma makes of name,image.
  if (fields.size() != 2 && fields.size() != 6 && fields.size() != 8) {
    throw ToolError(where + ": expected name, image[, x, y, width, height[, left, top]]");
  }
  // Images are found by their UTF-8 file name in the folder, extension included, e.g. hero.png.
  const auto image = images.find(fields[1]);
  if (image == images.end())
    throw ToolError(where + ": no image " + Quote(fields[1]) + " in the folder");
  const ImageInfo& info = image->second;
  int x = 0, y = 0, w = info.width, h = info.height, left = 0, top = 0;
  if (fields.size() >= 6) {
    x = ParseInt(fields[2], where);
    y = ParseInt(fields[3], where);
    w = ParseInt(fields[4], where);
    h = ParseInt(fields[5], where);
  }
  if (fields.size() == 8) {
    left = ParseInt(fields[6], where);
    top = ParseInt(fields[7], where);
  }
  // Written as x > width - w so no sum x + w can overflow; e.g. in a 64 x 32 image, x 48 with
  // width 16 fits (48 > 48 is false) while x 49 fails.
  if (x < 0 || y < 0 || w <= 0 || h <= 0 || x > info.width - w || y > info.height - h) {
    throw ToolError(where + ": the rectangle leaves the " + std::to_string(info.width) + " x " +
                    std::to_string(info.height) + " image");
  }
  // The name is converted only after the rectangle passes, and its CP932 form must also fit within
  // kSpriteNameSize bytes.
  const std::string name = ToCp932Name(fields[0]);
  if (name.size() >= engine::kSpriteNameSize)
    throw ToolError(where + ": the sprite name is too long");
  return MakeSprite(name, info, x, y, w, h, left, top);
}

std::vector<engine::SpriteDef> ReadSpriteList(const fs::path& path,
                                              const std::map<std::string, ImageInfo>& images) {
  // Sprite lists share the pack body's size limit.
  const std::vector<uint8_t> bytes = ReadInput(path, engine::kMaxPackBodySize);
  std::stringstream text(std::string(bytes.begin(), bytes.end()));
  std::vector<engine::SpriteDef> sprites;
  std::set<std::string> names;
  std::string line;
  // number counts every line read, blank and comment lines included, so each message points at the
  // right line.
  for (int number = 1; std::getline(text, line); ++number) {
    line = Trim(line);
    // A comment must begin the trimmed line; a # later in a line is part of a field.
    if (line.empty() || line[0] == '#') continue;
    const std::string where = path.string() + ":" + std::to_string(number);
    engine::SpriteDef def = ParseSpriteLine(line, where, images);
    // Duplicates are found on the CP932 name; the message splits the line again to show the name
    // as written.
    if (!names.insert(def.name).second)
      throw ToolError(where + ": a second sprite named " + Quote(SplitFields(line)[0]));
    sprites.push_back(std::move(def));
  }
  return sprites;
}

// Every image in FOLDER is added as a file and given one whole-image sprite; a sprite list, when
// given, replaces those sprites but not the files, so every image is stored whether or not a
// sprite uses it.
int QvtCreate(const std::vector<std::string>& args) {
  if (args.size() != 2 && args.size() != 3)
    throw UsageError("qvt-create needs a pack, a folder and optionally a sprite list");
  engine::PackWriter writer;
  std::map<std::string, ImageInfo> images;  // by UTF-8 file name
  std::vector<engine::SpriteDef> wholeImages;
  for (const fs::path& path : ImageFiles(args[1])) {
    const std::string utf8 = path.filename().string();
    const std::vector<uint8_t> bytes = ReadInput(path, engine::kMaxPackBodySize);
    // Only the size is decoded from the image; the bytes stored are the file exactly as read.
    const auto size = engine::ReadImageSize(bytes.data(), bytes.size());
    if (!size) throw ToolError(path.string() + ": not a PNG or BMP image the game can load");
    const ImageInfo info{ToCp932Name(utf8), size->width, size->height};
    // Texture names face the sprite name limit too, measured in CP932 bytes.
    if (info.cp932Name.size() >= engine::kSpriteNameSize)
      throw ToolError(Quote(utf8) + " is too long a texture name");
    writer.AddFile(info.cp932Name, bytes);
    // Each whole-image sprite takes the texture's name, extension included.
    wholeImages.push_back(MakeSprite(info.cp932Name, info, 0, 0, info.width, info.height, 0, 0));
    images.emplace(utf8, info);
  }
  const std::vector<engine::SpriteDef> sprites =
      args.size() == 3 ? ReadSpriteList(args[2], images) : wholeImages;
  for (const engine::SpriteDef& def : sprites) writer.AddSprite(def);
  std::vector<uint8_t> pack;
  // Build signals a pack beyond its limits with std::length_error, which becomes a ToolError
  // naming the pack before anything is written.
  try {
    pack = writer.Build();
  } catch (const std::length_error& error) {
    throw ToolError(args[0] + ": " + error.what());
  }
  WriteOutput(args[0], pack);
  return 0;
}

int QvtList(const std::vector<std::string>& args) {
  if (args.size() != 1) throw UsageError("qvt-list needs one pack");
  // The read limit is the data offset plus twice the largest body.
  const auto file =
      ReadInput(args[0], engine::kPackDataOffset + 2 * size_t{engine::kMaxPackBodySize});
  std::string error;
  const auto body = engine::DecodePackFile(file, &error);
  // ParsePackBody runs only when decoding worked, so error holds the message of whichever step
  // failed.
  const auto parsed = body ? engine::ParsePackBody(*body, &error) : std::nullopt;
  if (!parsed) throw ToolError(args[0] + ": not a texture pack: " + error);
  std::printf("%zu sprites, %zu files, body %zu bytes\n", parsed->spriteDefs.size(),
              parsed->files.size(), body->size());
  for (const engine::SpriteDef& d : parsed->spriteDefs) {
    // rect prints left, top, right, bottom and uv prints uLeft, uRight, vTop, vBottom, in that
    // order.
    std::printf(
        "sprite %s  texture %s %gx%g  rect %d,%d,%d,%d  source %d,%d  uv %g,%g,%g,%g  width %g\n",
        platform::Cp932ToUtf8(d.name).c_str(), platform::Cp932ToUtf8(d.textureName).c_str(),
        d.textureWidth, d.textureHeight, d.left, d.top, d.right, d.bottom, d.srcX, d.srcY, d.uLeft,
        d.uRight, d.vTop, d.vBottom, d.width);
  }
  for (const engine::EmbeddedFileSpan& f : parsed->files) {
    std::printf("file %10" PRIu32 "  %s\n", f.size, platform::Cp932ToUtf8(f.name).c_str());
  }
  return 0;
}

// A tile map's text description: what each cell character stands for, then the grid.
struct CellKind {
  std::string ground;  // UTF-8; empty for no tile
  std::string upper;
  bool blocked = false;
  // Ordering lets MapList use a kind as a map key; all three fields take part, so kinds differing
  // only in block stay apart. In MapList the names hold TileWord results, where no tile is -
  // rather than empty.
  bool operator<(const CellKind& o) const {
    return std::tie(ground, upper, blocked) < std::tie(o.ground, o.upper, o.blocked);
  }
};

// The largest width and the largest height a description may give, checked after all rows are
// read.
constexpr int kMaxMapSide = 1024;
// Means no tile for GROUND or UPPER when a description is read, and is what TileWord gives for an
// empty slot when a map is listed.
constexpr std::string_view kNoTileWord = "-";
constexpr std::string_view kBlockWord = "block";

// Splits on runs of whitespace with operator>>, so no word is empty and a line of blanks gives
// none.
std::vector<std::string> SplitWords(const std::string& line) {
  std::vector<std::string> words;
  std::stringstream stream(line);
  std::string word;
  while (stream >> word) words.push_back(word);
  return words;
}

// words[0] is the tile keyword and rest[0] must be one byte no higher than 0x7E, so no UTF-8
// multibyte character can be a cell character. E.g. tile . grass gives ground grass; tile # wall -
// block gives ground wall, no upper tile, blocked.
std::pair<char, CellKind> ParseTileLine(const std::vector<std::string>& words, const std::string& where) {
  std::vector<std::string> rest(words.begin() + 1, words.end());
  if (rest.size() < 2 || rest[0].size() != 1 || static_cast<unsigned char>(rest[0][0]) > 0x7E) {
    throw ToolError(where + ": expected tile CHARACTER GROUND [UPPER] [block]");
  }
  CellKind kind;
  // block counts only as the last word and is always taken as the flag there, so tile x block
  // fails: once it is removed only the character is left.
  if (rest.back() == kBlockWord) {
    kind.blocked = true;
    rest.pop_back();
  }
  if (rest.size() < 2 || rest.size() > 3) throw ToolError(where + ": expected tile CHARACTER GROUND [UPPER] [block]");
  if (rest[1] != kNoTileWord) kind.ground = rest[1];
  if (rest.size() == 3 && rest[2] != kNoTileWord) kind.upper = rest[2];
  return {rest[0][0], kind};
}

// The index of name in a tile table, adding it at the first use; 0 for no tile.
int32_t TileIndex(const std::string& utf8, std::array<std::string, data::kTileTableEntries>& names,
                  std::map<std::string, int32_t>& indices) {
  // Index 0 is kept for no tile, so names start at 1 and a table holds at most kTileTableEntries -
  // 1 of them; indices follow first use in the grid, so the first new name met gets 1 and the next
  // 2.
  if (utf8.empty()) return 0;
  const auto found = indices.find(utf8);
  if (found != indices.end()) return found->second;
  const auto next = static_cast<int32_t>(indices.size() + 1);
  if (static_cast<size_t>(next) >= data::kTileTableEntries) {
    throw ToolError("more than " + std::to_string(data::kTileTableEntries - 1) + " tile names in a table");
  }
  // A name is converted and size-checked only on first use, so a name on a tile line whose
  // character never appears in the grid is never checked.
  const std::string cp932 = ToCp932Name(utf8);
  if (cp932.size() >= data::kTileNameSize) throw ToolError(Quote(utf8) + " is too long a tile name");
  names[static_cast<size_t>(next)] = cp932;
  indices.emplace(utf8, next);
  return next;
}

data::TileMapData ReadMapDescription(const fs::path& path) {
  // 16u << 20 caps the description at 16 MiB.
  const std::vector<uint8_t> bytes = ReadInput(path, 16u << 20);
  std::stringstream text(std::string(bytes.begin(), bytes.end()));
  std::map<char, CellKind> kinds;
  std::vector<std::string> rows;
  bool inGrid = false;
  std::string line;
  for (int number = 1; std::getline(text, line); ++number) {
    // Drops the CR of a CR LF line end, which getline leaves in place.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string where = path.string() + ":" + std::to_string(number);
    if (inGrid) {
      // Inside the grid only empty lines are skipped; # and spaces are cell characters there, and
      // a space can never have a tile line because words hold no blanks.
      if (line.empty()) continue;
      // The first row fixes the width; every later row must match it exactly.
      if (!rows.empty() && line.size() != rows.front().size())
        throw ToolError(where + ": the row is " + std::to_string(line.size()) + " cells wide, not " +
                        std::to_string(rows.front().size()));
      for (char c : line) {
        if (!kinds.contains(c)) throw ToolError(where + ": no tile line for " + Quote(std::string(1, c)));
      }
      rows.push_back(line);
      continue;
    }
    const std::vector<std::string> words = SplitWords(line);
    // Before the grid, a first word beginning with # makes the line a comment; words[0] is never
    // empty, since SplitWords yields no empty words.
    if (words.empty() || words[0][0] == '#') continue;
    // map must stand alone on its line; map followed by anything fails as an unknown line.
    if (words[0] == "map" && words.size() == 1) {
      inGrid = true;
    } else if (words[0] == "tile") {
      const auto [c, kind] = ParseTileLine(words, where);
      if (!kinds.emplace(c, kind).second) throw ToolError(where + ": a second tile line for " + Quote(std::string(1, c)));
    } else {
      throw ToolError(where + ": expected a tile line or \"map\"");
    }
  }
  // The size limits are checked only after the whole file has been read.
  if (rows.empty()) throw ToolError(path.string() + ": no map rows");
  if (rows.size() > kMaxMapSide || rows.front().size() > kMaxMapSide)
    throw ToolError(path.string() + ": more than " + std::to_string(kMaxMapSide) + " cells across or down");

  data::TileMapData map;
  map.width = static_cast<int32_t>(rows.front().size());
  map.height = static_cast<int32_t>(rows.size());
  std::map<std::string, int32_t> groundIndices, upperIndices;
  // Cells are pushed row by row, left to right, so table indices follow that scan order; ground
  // and upper names get separate tables.
  for (const std::string& row : rows) {
    for (char c : row) {
      const CellKind& kind = kinds.at(c);
      map.cells.push_back({TileIndex(kind.ground, map.groundNames, groundIndices),
                           TileIndex(kind.upper, map.upperNames, upperIndices), kind.blocked ? 1 : 0});
    }
  }
  return map;
}

int MapCreate(const std::vector<std::string>& args) {
  if (args.size() != 2) throw UsageError("map-create needs a map and a description");
  // Every description error is raised inside ReadMapDescription, before BuildTileMap runs or
  // anything is written.
  WriteOutput(args[0], data::BuildTileMap(ReadMapDescription(args[1])));
  return 0;
}

std::string TileWord(const std::array<std::string, data::kTileTableEntries>& names, int32_t index) {
  if (index <= 0 || static_cast<size_t>(index) >= names.size() || names[static_cast<size_t>(index)].empty())
    return std::string(kNoTileWord);
  return platform::Cp932ToUtf8(names[static_cast<size_t>(index)]);
}

// Prints a map in the description form map-create reads: a size comment, one tile line per
// distinct kind of cell, then map and the rows.
int MapList(const std::vector<std::string>& args) {
  if (args.size() != 1) throw UsageError("map-list needs one map");
  const auto file = ReadInput(args[0], engine::kMaxArchiveEntrySize);
  std::string error;
  const auto map = data::ParseTileMap(file, &error);
  if (!map) throw ToolError(args[0] + ": not a tile map: " + error);
  // One character per kind of cell, in the order the rows first show them.
  constexpr std::string_view kCharacters =
      ".#=+*:;~^%&@$!?ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789<>()[]{}/|_'\"`,";
  std::map<CellKind, char> characters;
  std::vector<std::pair<char, CellKind>> legend;
  std::vector<std::string> rows(static_cast<size_t>(map->height));
  // Each cell's kind is built from the names its indices point to, so two indices holding equal
  // names list as one kind.
  for (size_t i = 0; i < map->cells.size(); ++i) {
    const data::TileCell& cell = map->cells[i];
    CellKind kind{TileWord(map->groundNames, cell.ground), TileWord(map->upperNames, cell.upper), cell.blocked != 0};
    auto found = characters.find(kind);
    if (found == characters.end()) {
      if (characters.size() == kCharacters.size()) throw ToolError(args[0] + ": too many kinds of cell to list");
      // The next unused character is the one at position characters.size(), so the first kind met
      // takes . and the second #.
      found = characters.emplace(kind, kCharacters[characters.size()]).first;
      legend.emplace_back(found->second, kind);
    }
    // Cells are stored row by row, so cell i belongs to row i / width.
    rows[i / static_cast<size_t>(map->width)] += found->second;
  }
  std::printf("# %d x %d cells\n", map->width, map->height);
  for (const auto& [c, kind] : legend) {
    // GROUND always prints, as - when there is none, since a tile line needs it; UPPER is left out
    // when it is -.
    std::printf("tile %c %s%s%s%s\n", c, kind.ground.c_str(), kind.upper == kNoTileWord ? "" : " ",
                kind.upper == kNoTileWord ? "" : kind.upper.c_str(), kind.blocked ? " block" : "");
  }
  std::printf("map\n");
  for (const std::string& row : rows) std::printf("%s\n", row.c_str());
  return 0;
}

// Each command receives the arguments after its name; an unknown name is a usage error.
int Run(const std::string& command, const std::vector<std::string>& args) {
  if (command == "create") return Create(args);
  if (command == "list") return List(args);
  if (command == "extract") return Extract(args);
  if (command == "pack") return Pack(args);
  if (command == "unpack") return Unpack(args);
  if (command == "qvt-create") return QvtCreate(args);
  if (command == "qvt-list") return QvtList(args);
  if (command == "map-create") return MapCreate(args);
  if (command == "map-list") return MapList(args);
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
