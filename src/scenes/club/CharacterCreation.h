#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/MemberRecord.h"
#include "engine/app/TypedText.h"
#include "engine/graphics/Geometry.h"
#include "engine/text/TextImage.h"

namespace scenes {

enum class CharacterCreationState : int {
  Waiting = 0,  // 10 updates before the first field
  Surname = 1,
  GivenName = 2,
  Liking = 3,
  FavouriteStat = 4,
  Rolling = 5,
  Look = 6,
  Finished = 7,
};

// Makes one new club member: the player types a surname, a given name and a liking text, picks
// the statistic to favour, the rest of the record is rolled, and the player picks the look. Its
// owner calls Reset once, then Update and Draw every frame until Update returns 2, and takes the
// record.
class CharacterCreation {
 public:
  static constexpr int kFinished = 2;
  static constexpr size_t kFieldCount = 3;
  // Beyond this many typed bytes only the trail byte of a started character is taken.
  static constexpr size_t kMaxTypedBytes = 32;
  static constexpr int kStatChoices = 6;
  static constexpr int kGraphicChoices = 32;
  static constexpr int kColourChoices = 4;

  // Keys typed before the creation opened are dropped; text is typed while it lives.
  CharacterCreation();

  // titleBound: 0 or more for a new game (titles 1 to 10), negative for a recruit (any title
  // of the table but the first).
  void Reset(int titleBound);
  // kFinished once the member is made, else 0.
  int Update();
  void Draw();

  void SetState(CharacterCreationState state);
  // In the typing states: stores text (when given) as the current field and shows the field.
  void SetNameText(std::optional<std::string_view> text);
  // One typed byte with its key flags.
  void HandleChar(uint32_t code, uint32_t flags);

  CharacterCreationState state() const { return state_; }
  const data::MemberRecord& record() const { return record_; }
  data::MemberRecord& record() { return record_; }
  const std::string& typedBytes() const { return typed_; }
  int characterComplete() const { return characterComplete_; }
  int fieldDone() const { return fieldDone_; }
  int choice() const { return choice_; }
  const engine::TextImage& nameImage(size_t field) const { return nameImages_.at(field); }

 private:
  // The field of the typing state (0 surname, 1 given name, 2 liking), or -1.
  int FieldIndex() const;
  data::MemberRecord::Name& FieldText(int field);
  void ShowTyped();
  void EraseLastCharacter();

  void RollBaseValues();
  void RollTheRest();

  void DrawField(int field);
  void DrawLabel(const std::string& sprite, engine::Vec2 at);
  void DrawLook();

  engine::TypedTextRequest typedText_;
  CharacterCreationState state_ = CharacterCreationState::Waiting;
  std::array<engine::TextImage, kFieldCount> nameImages_;
  data::MemberRecord record_;
  float delay_ = 0.0f;
  int titleBound_ = 0;
  int fieldDone_ = 0;
  std::string typed_;  // the CP932 bytes of the field being typed
  int characterComplete_ = 1;
  int choice_ = 0;
  std::string previewSheet_;  // the image of the look shown
};

}  // namespace scenes
