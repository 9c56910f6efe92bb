/*
 * Counts the live text requests. Text input turns on with the first request and off when the last
 * one ends.
 */
#include "engine/app/TypedText.h"

#include "platform/Window.h"

namespace engine {
namespace {

int requests = 0;

}  // namespace

TypedTextRequest::TypedTextRequest() {
  if (requests++ == 0) platform::SetTextInput(true);
}

TypedTextRequest::~TypedTextRequest() {
  if (--requests == 0) platform::SetTextInput(false);
}

bool TypedTextWanted() { return requests > 0; }

}  // namespace engine
