#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// A texture name turned into a small number once, so that queued quads carry no strings and the
// renderer finds a texture without comparing names.
using TextureId = uint32_t;
// The empty name: an untextured quad.
inline constexpr TextureId kNoTexture = 0;

// Every texture name the process has used, each keeping its id for the whole run: packs and
// canvases may hold ids across device changes. Main thread only.
namespace TextureNames {

TextureId Resolve(std::string_view name);
// Whether Resolve gave this id.
bool IsKnown(TextureId id);
// The name of an id that Resolve gave; the empty name for any other.
const std::string& Name(TextureId id);
// Every id's place among all known names in byte order (the order the grouped layers draw in),
// indexed by id.
std::span<const uint32_t> Ranks();

}  // namespace TextureNames

}  // namespace engine
