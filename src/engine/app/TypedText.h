#pragma once

namespace engine {

// Typed characters are taken only while one of these lives (a character creation): the rest of
// the game keeps text input, and so the desktop's input method, off.
class TypedTextRequest {
 public:
  TypedTextRequest();
  ~TypedTextRequest();
  TypedTextRequest(const TypedTextRequest&) = delete;
  TypedTextRequest& operator=(const TypedTextRequest&) = delete;
};

bool TypedTextWanted();

}  // namespace engine
