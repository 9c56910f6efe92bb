/*
 * Compares test pictures with PNG goldens and manages the files a comparison leaves behind.
 * MatchesGolden either rewrites the golden, or reads it and counts the pixels whose colour
 * channels drift past the tolerance; on failure it writes the picture and a diff map to the output
 * folder. A pass or a rewrite removes, through RemovePicture, whatever an earlier failing run
 * left. Pictures are written with full alpha because alpha takes no part in the comparison.
 */
#include "GoldenImage.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <system_error>

#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/ImageDecode.h"

namespace test {
namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxGoldenBytes = 16u << 20;
constexpr int kMaxGoldenSide = 4096;
constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kOffMark = 0xFFFF00FFu;

std::optional<platform::DecodedImage> ReadGolden(const fs::path& path) {
  // The size limits are passed to the file reader and the decoder, and any failure there counts as
  // having no golden.
  const auto bytes = platform::ReadWholeFile(path, kMaxGoldenBytes);
  if (!bytes) return std::nullopt;
  return platform::DecodeImage(platform::ImageFormat::Png, bytes->data(), bytes->size(),
                               kMaxGoldenSide);
}

int ChannelDistance(uint32_t a, uint32_t b) {
  int widest = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    // Only the three low bytes are compared, so alpha is ignored: 0xFF102030 against 0x00112030
    // gives 1.
    const int d = static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
    widest = std::max(widest, d < 0 ? -d : d);
  }
  return widest;
}

std::vector<uint32_t> Opaque(const std::vector<uint32_t>& pixels) {
  std::vector<uint32_t> opaque(pixels.size());
  for (size_t i = 0; i < pixels.size(); ++i) opaque[i] = pixels[i] | kOpaque;
  return opaque;
}

// The picture dimmed to a quarter, with the off pixels marked.
std::vector<uint32_t> DiffMap(const std::vector<uint32_t>& pixels, const std::vector<bool>& off) {
  std::vector<uint32_t> map(pixels.size());
  for (size_t i = 0; i < pixels.size(); ++i) {
    // Each channel is shifted down two bits and masked to 0x3F, so no bit crosses into the next
    // channel: 0x8040FC becomes 0x20103F.
    map[i] = off[i] ? kOffMark : kOpaque | (pixels[i] >> 2 & 0x3F3F3F);
  }
  return map;
}

bool IsPicture(const std::vector<uint32_t>& pixels, int width, int height) {
  // Checking that the size matches width times height keeps every later index, and the buffers
  // handed to the writers, within the vector.
  return width > 0 && height > 0 && pixels.size() == static_cast<size_t>(width) * height;
}

fs::path PicturePath(const fs::path& folder, const std::string& name) {
  return folder / (name + ".png");
}
fs::path DiffPath(const fs::path& folder, const std::string& name) {
  return folder / (name + ".diff.png");
}

}  // namespace

fs::path TestOutputFolder() { return platform::ExecutableFolder(); }

fs::path GoldenFolder() { return fs::path(TOLVARINE_SOURCE_DIR) / "tests" / "golden"; }

bool RewritingGoldens() {
  const char* update = std::getenv("TOLVARINE_UPDATE_GOLDENS");
  // Only the exact value 1 counts; any other value, or an unset variable, leaves the goldens as
  // they are.
  return update && std::string(update) == "1";
}

testing::AssertionResult MatchesGolden(const std::string& name, const std::vector<uint32_t>& pixels,
                                       int width, int height, GoldenTolerance tolerance,
                                       const GoldenPlaces& places) {
  if (!IsPicture(pixels, width, height)) {
    return testing::AssertionFailure()
           << name << ": the picture is not " << width << " x " << height;
  }
  const std::vector<uint32_t> opaque = Opaque(pixels);
  const fs::path golden = PicturePath(places.goldens, name);
  if (places.rewrite) {
    if (!platform::WritePng(golden, opaque.data(), width, height)) {
      return testing::AssertionFailure() << "cannot write the golden " << golden;
    }
    // A successful rewrite also clears any stale picture and diff map from the output folder.
    RemovePicture(name, places);
    return testing::AssertionSuccess() << "rewrote " << golden;
  }

  const auto expected = ReadGolden(golden);
  std::string problem;
  // Every pixel starts marked off and offCount starts at the total, so a missing or wrongly sized
  // golden gives a map marked all over.
  std::vector<bool> off(pixels.size(), true);
  size_t offCount = pixels.size();
  if (!expected) {
    problem = "no golden at " + golden.string();
  } else if (expected->width != width || expected->height != height) {
    problem = "the golden is " + std::to_string(expected->width) + " x " +
              std::to_string(expected->height);
  } else {
    offCount = 0;
    for (size_t i = 0; i < pixels.size(); ++i) {
      off[i] = ChannelDistance(pixels[i], expected->pixels[i]) > tolerance.channel;
      offCount += off[i];
    }
    // With a fraction of 0.0001, a 640 by 480 picture still passes with up to 30 off pixels, but
    // in a 12-pixel picture any off pixel fails.
    if (static_cast<double>(offCount) <=
        tolerance.offFraction * static_cast<double>(pixels.size())) {
      RemovePicture(name, places);
      return testing::AssertionSuccess();
    }
    problem = std::to_string(offCount) + " of " + std::to_string(pixels.size()) +
              " pixels differ from " + golden.string();
  }
  const fs::path picture = PicturePath(places.output, name);
  const fs::path diff = DiffPath(places.output, name);
  // The && skips the diff map when the picture cannot be written. The paths appear in the result
  // only when both files were written.
  const bool written = platform::WritePng(picture, opaque.data(), width, height) &&
                       platform::WritePng(diff, DiffMap(pixels, off).data(), width, height);
  testing::AssertionResult result = testing::AssertionFailure() << name << ": " << problem;
  if (written) {
    result << "; the new picture is " << picture << ", its off pixels marked in " << diff
           << " (TOLVARINE_UPDATE_GOLDENS=1 rewrites the golden)";
  }
  return result;
}

testing::AssertionResult LeavePicture(const std::string& name, const std::vector<uint32_t>& pixels,
                                      int width, int height, const GoldenPlaces& places) {
  const fs::path picture = PicturePath(places.output, name);
  if (!IsPicture(pixels, width, height) ||
      !platform::WritePng(picture, Opaque(pixels).data(), width, height)) {
    return testing::AssertionFailure() << "cannot write " << picture;
  }
  std::cout << name << ": " << picture << "\n";
  return testing::AssertionSuccess() << "left " << picture;
}

void RemovePicture(const std::string& name, const GoldenPlaces& places) {
  std::error_code ignored;
  // The error_code overloads mean a file that is already gone causes no error or exception.
  fs::remove(PicturePath(places.output, name), ignored);
  fs::remove(DiffPath(places.output, name), ignored);
}

}  // namespace test
