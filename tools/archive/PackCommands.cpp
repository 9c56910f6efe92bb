/*
 * Builds texture packs (".qvt") from a folder of PNG and BMP images and an optional sprite list,
 * prints a pack's sprites and embedded files, and checks several packs for clashing files.
 * QvtCreate reads and embeds every image first, because sprite lines refer to images by their
 * UTF-8 file name. Those lines then go through ReadSpriteList and ParseSpriteLine into MakeSprite.
 * QvtList and QvtCheck both load packs through ReadPackFile, which decodes a file and then parses
 * its body. Nothing is written until the whole pack has been built.
 */
#include "PackCommands.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "InputText.h"
#include "ToolSupport.h"
#include "engine/graphics/ImageHeader.h"
#include "engine/graphics/PackFormat.h"
#include "engine/graphics/TextureManager.h"
#include "platform/Sjis.h"

namespace tool {
namespace {

// What a sprite needs from an image: the CP932 name it is embedded under, and its pixel size from
// the image header, which bounds sprite rectangles and sets the padded texture size.
struct ImageInfo {
  std::string cp932Name;
  int width = 0;
  int height = 0;
};

// Compares the lowercased extension, so ".PNG" and ".Bmp" count too.
bool IsImageFile(const fs::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".png" || extension == ".bmp";
}

// Looks only at the folder itself, not subfolders, and skips anything that is not a regular file;
// sorting keeps the embedding order the same whatever order the directory lists files in.
std::vector<fs::path> ImageFiles(const fs::path& folder) {
  std::error_code error;
  if (!fs::is_directory(folder, error)) throw ToolError(folder.string() + ": no such folder");
  std::vector<fs::path> images;
  for (const auto& file : fs::directory_iterator(folder)) {
    if (file.is_regular_file() && IsImageFile(file.path())) images.push_back(file.path());
  }
  std::sort(images.begin(), images.end());
  return images;
}

// A sprite of the rectangle (x, y, w, h) of an image, drawn with its top-left corner offset by
// (left, top); texture coordinates against the padded texture.
engine::SpriteDef MakeSprite(const std::string& cp932Name, const ImageInfo& image, int x, int y,
                             int w, int h, int left, int top) {
  // The texture size passed on is rounded up to a power of two per side, so a 100 x 60 image gives
  // a 128 x 64 texture.
  return engine::MakeSpriteDef(cp932Name, image.cp932Name, x, y, w, h,
                               static_cast<float>(engine::RoundUpToPowerOfTwo(image.width)),
                               static_cast<float>(engine::RoundUpToPowerOfTwo(image.height)), left,
                               top);
}

engine::SpriteDef ParseSpriteLine(const std::string& line, const std::string& where,
                                  const std::map<std::string, ImageInfo>& images) {
  const std::vector<std::string> fields = SplitFields(line);
  // Two fields take the whole image, six give the rectangle, and eight add the drawing offset.
  if (fields.size() != 2 && fields.size() != 6 && fields.size() != 8) {
    throw ToolError(where + ": expected name, image[, x, y, width, height[, left, top]]");
  }
  const auto image = images.find(fields[1]);
  if (image == images.end())
    throw ToolError(where + ": no image " + Quote(fields[1]) + " in the folder");
  const ImageInfo& info = image->second;
  // The defaults make a two-field line a sprite of the whole image with no offset.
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
  // Writing the test as x > width - w never forms the sum x + w from parsed values; with a 64-wide
  // image, x 40 and w 32, 40 > 32 rejects the line.
  if (x < 0 || y < 0 || w <= 0 || h <= 0 || x > info.width - w || y > info.height - h) {
    throw ToolError(where + ": the rectangle leaves the " + std::to_string(info.width) + " x " +
                    std::to_string(info.height) + " image");
  }
  // The name must have a CP932 form within ToCp932Name's limit and also be shorter than
  // kSpriteNameSize bytes.
  const std::string name = ToCp932Name(fields[0]);
  if (name.size() >= engine::kSpriteNameSize)
    throw ToolError(where + ": the sprite name is too long");
  return MakeSprite(name, info, x, y, w, h, left, top);
}

std::vector<engine::SpriteDef> ReadSpriteList(const fs::path& path,
                                              const std::map<std::string, ImageInfo>& images) {
  std::vector<engine::SpriteDef> sprites;
  std::set<std::string> names;
  for (const InputLine& line : ReadInputLines(path, engine::kMaxPackBodySize)) {
    if (IsBlankOrComment(line.text)) continue;
    const std::string text = Trim(line.text);
    engine::SpriteDef def = ParseSpriteLine(text, line.where, images);
    // Duplicates are found by their CP932 name, but the message quotes the name as it was typed.
    if (!names.insert(def.name).second) {
      throw ToolError(line.where + ": a second sprite named " + Quote(SplitFields(text)[0]));
    }
    sprites.push_back(std::move(def));
  }
  return sprites;
}

// A pack file read whole and parsed, or a ToolError naming it.
struct ReadPack {
  std::vector<uint8_t> body;
  engine::PackBody parsed;
};

// The read limit allows for the data offset and twice the largest body size. If decoding fails,
// parsing is skipped and error keeps the decoder's message.
ReadPack ReadPackFile(const std::string& path) {
  const auto file = ReadInput(path, engine::kPackDataOffset + 2 * size_t{engine::kMaxPackBodySize});
  std::string error;
  auto body = engine::DecodePackFile(file, &error);
  auto parsed = body ? engine::ParsePackBody(*body, &error) : std::nullopt;
  if (!parsed) throw ToolError(path + ": not a texture pack: " + error);
  // The decoded body is kept with the parse because each embedded file's offset and size index
  // into it.
  return {std::move(*body), std::move(*parsed)};
}

}  // namespace

int QvtCreate(const std::vector<std::string>& args) {
  if (args.size() != 2 && args.size() != 3)
    throw UsageError("qvt-create needs a pack, a folder and optionally a sprite list");
  engine::PackWriter writer;
  // Keyed by UTF-8 file name, since sprite lists name images as the folder shows them.
  std::map<std::string, ImageInfo> images;  // by UTF-8 file name
  std::vector<engine::SpriteDef> wholeImages;
  for (const fs::path& path : ImageFiles(args[1])) {
    const std::string utf8 = path.filename().string();
    const std::vector<uint8_t> bytes = ReadInput(path, engine::kMaxPackBodySize);
    const auto size = engine::ReadImageSize(bytes.data(), bytes.size());
    if (!size) throw ToolError(path.string() + ": not a PNG or BMP image the game can load");
    const ImageInfo info{ToCp932Name(utf8), size->width, size->height};
    if (info.cp932Name.size() >= engine::kSpriteNameSize)
      throw ToolError(Quote(utf8) + " is too long a texture name");
    writer.AddFile(info.cp932Name, bytes);
    wholeImages.push_back(MakeSprite(info.cp932Name, info, 0, 0, info.width, info.height, 0, 0));
    images.emplace(utf8, info);
  }
  // With a sprite list, only the listed sprites go in and the whole-image sprites are dropped, but
  // every image in the folder is still embedded.
  const std::vector<engine::SpriteDef> sprites =
      args.size() == 3 ? ReadSpriteList(args[2], images) : wholeImages;
  for (const engine::SpriteDef& def : sprites) writer.AddSprite(def);
  std::vector<uint8_t> pack;
  // Build signals an oversized pack with std::length_error; it is turned into a ToolError naming
  // the output.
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
  const ReadPack pack = ReadPackFile(args[0]);
  const engine::PackBody& parsed = pack.parsed;
  // The body size printed is that of the decoded body, not the file on disk.
  std::printf("%zu sprites, %zu files, body %zu bytes\n", parsed.spriteDefs.size(),
              parsed.files.size(), pack.body.size());
  for (const engine::SpriteDef& d : parsed.spriteDefs) {
    std::printf(
        "sprite %s  texture %s %gx%g  rect %d,%d,%d,%d  source %d,%d  uv %g,%g,%g,%g  width %g\n",
        platform::Cp932ToUtf8(d.name).c_str(), platform::Cp932ToUtf8(d.textureName).c_str(),
        d.textureWidth, d.textureHeight, d.left, d.top, d.right, d.bottom, d.srcX, d.srcY, d.uLeft,
        d.uRight, d.vTop, d.vBottom, d.width);
  }
  for (const engine::EmbeddedFileSpan& f : parsed.files) {
    std::printf("file %10" PRIu32 "  %s\n", f.size, platform::Cp932ToUtf8(f.name).c_str());
  }
  return 0;
}

// The texture manager keeps one texture per name for every pack, so the first pack to show an
// image decides it for the rest of the run: packs may share a name only with the same bytes.
int QvtCheck(const std::vector<std::string>& args) {
  if (args.empty()) throw UsageError("qvt-check needs at least one pack");
  struct Seen {
    std::string pack;
    std::vector<uint8_t> bytes;
  };
  // Keyed by the CP932 name as embedded, so names that convert to the same UTF-8 text stay apart.
  std::map<std::string, Seen> byName;  // by CP932 file name
  for (const std::string& path : args) {
    const ReadPack pack = ReadPackFile(path);
    for (const engine::EmbeddedFileSpan& f : pack.parsed.files) {
      const auto data = std::span(pack.body).subspan(f.offset, f.size);
      // The first pack to embed a name records its bytes, and each later file with that name, even
      // one in the same pack, must match them byte for byte.
      const auto [seen, isNew] = byName.try_emplace(f.name, Seen{path, {data.begin(), data.end()}});
      if (isNew || std::ranges::equal(seen->second.bytes, data)) continue;
      throw ToolError(seen->second.pack + " and " + path + " embed different images named " +
                      Quote(platform::Cp932ToUtf8(f.name)));
    }
  }
  // Prints nothing when all names agree; a clash ends the check at the first mismatch.
  return 0;
}

}  // namespace tool
