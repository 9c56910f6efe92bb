#include "scenes/club/CharacterCreation.h"

#include <algorithm>
#include <climits>
#include <numeric>

#include "data/CharacterSheets.h"
#include "data/GameData.h"
#include "data/Roster.h"
#include "engine/RandomGenerator.h"
#include "engine/app/Shell.h"
#include "engine/graphics/PackRegistry.h"
#include "engine/input/InputDevice.h"
#include "engine/text/SjisChars.h"
#include "interface/windows/WindowDrawing.h"
#include "scenes/club/CharacterRolls.h"
#include "scenes/club/Club.h"

namespace scenes {
namespace {

using State = CharacterCreationState;

constexpr uint32_t kBackspace = 8;
constexpr uint32_t kEnter = 13;
// Typed as "\" or, through the conversion to CP932, as the yen sign.
constexpr unsigned char kBackslash = 0x5C;
constexpr unsigned char kComma = 0x2C;
constexpr int kLayer = 2;
constexpr int kPreviewLayer = 1;
constexpr float kDelayStep = 0.1f;
constexpr int kNameImageWidth = 256;
constexpr int kNameImageHeight = 32;

const std::string kPack = "making.qvt";
const std::string kListSprite = "chrsel01.png";
const std::string kCursorSprite = "cursor.png";
const std::string kLookLabel = "chrname04.png";
const std::string kCharacterPack = data::kCharacterPack;

struct FieldLayout {
  std::string label;
  engine::Vec2 labelAt;
  engine::Vec2 imageAt;
};

// Each field's window lies a little further down and right than the one before.
const std::array<FieldLayout, CharacterCreation::kFieldCount> kFields = {{
    {"chrname01.png", {32, 32}, {64, 96}},
    {"chrname02.png", {36, 36}, {72, 104}},
    {"chrname03.png", {40, 40}, {80, 116}},
}};
constexpr engine::Vec2 kListAt = {44, 44};
constexpr float kCursorX = 52;
constexpr float kCursorTop = 82;
constexpr float kCursorStep = 32;
constexpr engine::Vec2 kLookLabelAt = {48, 48};
constexpr engine::RectF kPreviewRect = {96, 124, 144, 188};
constexpr engine::Vec2 kPreviewFrameAt = {88, 124};
constexpr int kPreviewFrameSize = 64;

// The stand facing down, first walking frame, of a charset character.
constexpr float kPreviewRowTop = 64;

constexpr bool IsTrailByte(unsigned char c) {
  return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

int Wrap(int value, int count) {
  if (value < 0) return count - 1;
  if (value >= count) return 0;
  return value;
}

int Sign(int32_t value) { return (value > 0) - (value < 0); }

engine::TexturePack& Pack(const std::string& name) {
  return *engine::PackRegistry::Instance()->GetPack(name);
}

void DrawSprite(const std::string& sprite, engine::Vec2 at) {
  Pack(kPack).DrawSprite(sprite, kLayer, 0, nullptr, &at, 1.0f);
}

// A window frame the size of the sprite's pixel rectangle, at its corner.
void DrawFrameOf(const std::string& sprite, engine::Vec2 at) {
  const engine::SpriteDef* def = Pack(kPack).FindSpriteDef(sprite);
  if (!def) return;
  const engine::IntRect rect{0, 0, def->right - def->left, def->bottom - def->top};
  interface::DrawWindowFrame(rect, kLayer, nullptr, &at);
}

}  // namespace

int64_t RollSkill(engine::RandomGenerator& random) {
  const int32_t r = random.NextBelow(100);
  if (r == 0) return 150;
  if (r <= 5) return 130 + random.NextBelow(20);
  if (r <= 15) return 110 + random.NextBelow(20);
  if (r <= 83) return 91 + random.NextBelow(20);
  if (r <= 93) return 71 + random.NextBelow(20);
  if (r <= 98) return 51 + random.NextBelow(20);
  return 50;
}

// The first matching row wins.
int32_t RollRate(engine::RandomGenerator& random) {
  const int32_t r = random.NextBelow(10000);
  if (r == 7) return 100;
  if (r == 77) return 85;
  if (r == 777) return 77;
  if (r == 7777) return 60;
  if (r >= 70 && r <= 76) return 50;
  if (r == 3 || r == 33 || r == 333 || r == 3333) return 40;
  if (r >= 5000 && r <= 5199) return 25;
  if (r >= 5200 && r <= 5499) return 20 + random.NextBelow(5);
  if (r >= 5500 && r <= 5999) return 16 + random.NextBelow(5);
  if (r >= 6000 && r <= 6999) return 11 + random.NextBelow(5);
  if (r >= 1000 && r <= 1999) return 10;
  return random.NextBelow(10);
}

CharacterCreation::CharacterCreation() {
  for (engine::TextImage& image : nameImages_) image.Create(kNameImageWidth, kNameImageHeight, 32);
  engine::WmCharQueue.clear();
}

void CharacterCreation::Reset(int titleBound) {
  titleBound_ = titleBound;
  delay_ = 0.0f;
  state_ = State::Waiting;
  characterComplete_ = 1;
  record_ = {};
  record_.id = data::Roster::Instance()->NewCharacterId();
  record_.level = 1;
  record_.swordItem = 1;
  record_.gunItem = 2;
  record_.armourItem = 3;
  record_.shieldItem = 4;
}

int CharacterCreation::Update() {
  const engine::InputState& pressed = engine::InputDevice::Instance()->pressedState;
  const bool decide = pressed.buttons[0] != 0;
  switch (state_) {
    case State::Waiting:
      delay_ += kDelayStep;
      if (delay_ >= 1.0f) {
        delay_ = 1.0f;
        SetState(State::Surname);
        RollBaseValues();
        SetNameText(std::nullopt);
      }
      break;
    case State::Surname:
    case State::GivenName:
    case State::Liking:
      // What is typed after an Enter belongs to the next field.
      while (!engine::WmCharQueue.empty() && !fieldDone_) {
        const engine::WmCharEvent event = engine::WmCharQueue.front();
        engine::WmCharQueue.pop_front();
        HandleChar(event.code, event.flags);
      }
      if (fieldDone_) {
        const auto next = static_cast<State>(static_cast<int>(state_) + 1);
        SetState(next);
        SetNameText(std::nullopt);
        if (next == State::FavouriteStat) choice_ = 0;
      }
      break;
    case State::FavouriteStat:
      choice_ = Wrap(choice_ + Sign(pressed.y), kStatChoices);
      if (decide) {
        record_.favouriteStat = choice_;
        SetState(State::Rolling);
      }
      break;
    case State::Rolling:
      RollTheRest();
      SetState(State::Look);
      break;
    case State::Look:
      // Worked out in int, so left from the first figure is the last one.
      if (pressed.x != 0 || pressed.y != 0) {
        record_.colourVariant =
            static_cast<uint16_t>(Wrap(record_.colourVariant + Sign(pressed.y), kColourChoices));
        record_.graphicId =
            static_cast<uint16_t>(Wrap(record_.graphicId + Sign(pressed.x), kGraphicChoices));
        previewSheet_ = data::CharsetFileName(record_.graphicId, record_.colourVariant);
      }
      if (decide) SetState(State::Finished);
      break;
    case State::Finished:
      return kFinished;
  }
  return 0;
}

void CharacterCreation::SetState(CharacterCreationState state) {
  state_ = state;
  fieldDone_ = 0;
  typed_.clear();
  // The sheet's name is made when the look changes, not every frame.
  if (state_ == State::Rolling || state_ == State::Look) {
    previewSheet_ = data::CharsetFileName(record_.graphicId, record_.colourVariant);
  }
}

int CharacterCreation::FieldIndex() const {
  switch (state_) {
    case State::Surname:
      return 0;
    case State::GivenName:
      return 1;
    case State::Liking:
      return 2;
    default:
      return -1;
  }
}

data::MemberRecord::Name& CharacterCreation::FieldText(int field) {
  switch (field) {
    case 0:
      return record_.surname;
    case 1:
      return record_.givenName;
    default:
      return record_.liking;
  }
}

void CharacterCreation::SetNameText(std::optional<std::string_view> text) {
  const int field = FieldIndex();
  if (field < 0) return;
  data::MemberRecord::Name& name = FieldText(field);
  if (text) data::MemberRecord::SetText(name, *text);
  engine::TextImage& image = nameImages_[static_cast<size_t>(field)];
  image.ClearAll();
  image.Typewrite(data::MemberRecord::TextOf(name), engine::kTextFontHeight);
}

void CharacterCreation::ShowTyped() { SetNameText(typed_); }

void CharacterCreation::HandleChar(uint32_t code, uint32_t /*flags*/) {
  if (FieldIndex() < 0) return;
  if (characterComplete_) {
    if (code == kBackspace) {
      EraseLastCharacter();
      ShowTyped();
      return;
    }
    if (code == kEnter) {
      fieldDone_ = 1;
      return;
    }
    if (typed_.size() > kMaxTypedBytes) return;
  }
  const auto byte = static_cast<unsigned char>(code & 0xFF);
  if (!characterComplete_) {
    characterComplete_ = 1;
    if (IsTrailByte(byte)) {
      typed_ += static_cast<char>(byte);
      ShowTyped();
      return;
    }
    // No trail byte: the waiting lead byte goes, and this byte counts on its own, where a control
    // code only ends the waiting.
    typed_.pop_back();
    if (!engine::IsPrintableSjisByte(byte)) return;
  }
  if (byte == kBackslash || byte == kComma) {
    // A name holds neither of the single bytes that texts read as markup: the backslash breaks a
    // line, the comma cuts a message box's pages. As the trail byte of a character (above) 0x5C
    // stays; the full-width comma is a character like any other.
    return;
  }
  if (engine::IsPrintableSjisByte(byte)) {
    typed_ += static_cast<char>(byte);
    ShowTyped();
  } else if (platform::IsSjisLeadByte(byte)) {
    typed_ += static_cast<char>(byte);
    characterComplete_ = 0;  // nothing to show until the trail byte comes
  } else if (IsTrailByte(byte)) {
    typed_ += static_cast<char>(byte);
    ShowTyped();
  }
}

// The last whole character, found from the front: a trail byte in the lead range is never taken
// for the start of a character.
void CharacterCreation::EraseLastCharacter() {
  size_t last = 0;
  for (size_t i = 0; i < typed_.size();) {
    last = i;
    const bool pair =
        platform::IsSjisLeadByte(static_cast<unsigned char>(typed_[i])) && i + 1 < typed_.size();
    i += pair ? 2 : 1;
  }
  typed_.erase(last);
}

void CharacterCreation::RollBaseValues() {
  engine::RandomGenerator& random = *engine::RandomGenerator::Instance();
  record_.maxHp = 10 + random.NextBelow(16);
  for (int64_t* stat :
       {&record_.maxCharge, &record_.attack, &record_.magic, &record_.speed, &record_.guard}) {
    *stat = 5 + random.NextBelow(16);
  }
  record_.hp = record_.maxHp;
  record_.charge = record_.maxCharge;
}

void CharacterCreation::RollTheRest() {
  engine::RandomGenerator& random = *engine::RandomGenerator::Instance();

  record_.growth.at(static_cast<size_t>(record_.favouriteStat)) += 5;
  // The pool is looked at only after a whole pass, so up to five more points may go out.
  int32_t pool = 20;
  do {
    for (int32_t& growth : record_.growth) {
      if (random.NextBelow(6) == 3) {
        ++growth;
        --pool;
      }
    }
  } while (pool > 0);

  for (int64_t* skill : {&record_.swordSkill, &record_.gunSkill, &record_.fireAffinity,
                         &record_.iceAffinity, &record_.thunderAffinity}) {
    *skill = RollSkill(random);
  }
  for (int32_t* rate : {&record_.swordCriticalRate, &record_.gunCriticalRate,
                        &record_.physicalNullifyRate, &record_.magicNullifyRate}) {
    *rate = RollRate(random);
  }
  record_.guts = 50 + random.NextBelow(101);

  auto& weights = record_.actionWeights;
  int32_t handed = 0;
  while (handed < 100) {
    const int32_t points = random.NextBelow(10) + 1;
    weights.at(static_cast<size_t>(random.NextBelow(7))) += points;
    handed += points;
  }
  // Trimmed back to exactly 100 from the charge end.
  for (int32_t sum = std::accumulate(weights.begin(), weights.end(), 0); sum > 100; --sum) {
    for (size_t k = weights.size(); k-- > 0;) {
      if (weights[k] > 0) {
        --weights[k];
        break;
      }
    }
  }

  // A recruit may get any title but the first; with fewer than two rows there is none to give,
  // but the draw is made all the same.
  int32_t title = 0;
  if (titleBound_ >= 0) {
    title = 1 + random.NextBelow(10);
  } else {
    const size_t rows = data::GameData::Instance()->titles().size();
    if (rows < 2) {
      (void)random.NextBelow(1);
    } else {
      title = 1 + random.NextBelow(static_cast<int32_t>(std::min<size_t>(rows - 1, INT32_MAX)));
    }
  }
  record_.flags = static_cast<uint32_t>(title) << data::MemberRecord::kTitleShift;
}

void CharacterCreation::Draw() {
  switch (state_) {
    case State::Surname:
    case State::GivenName:
    case State::Liking:
      for (int field = FieldIndex(); field >= 0; --field) DrawField(field);
      break;
    case State::FavouriteStat:
      DrawSprite(kListSprite, kListAt);
      DrawSprite(kCursorSprite, {kCursorX, kCursorTop + kCursorStep * static_cast<float>(choice_)});
      DrawFrameOf(kListSprite, kListAt);
      for (int field = static_cast<int>(kFieldCount) - 1; field >= 0; --field) DrawField(field);
      break;
    case State::Rolling:
    case State::Look:
      DrawLook();
      DrawLabel(kLookLabel, kLookLabelAt);
      break;
    case State::Waiting:
    case State::Finished:
      break;
  }
}

void CharacterCreation::DrawLabel(const std::string& sprite, engine::Vec2 at) {
  DrawSprite(sprite, at);
  DrawFrameOf(sprite, at);
}

// Layer 2 is drawn in reverse order: the label lies on top of its frame, and both on top of the
// name window queued after them.
void CharacterCreation::DrawField(int field) {
  const FieldLayout& layout = kFields.at(static_cast<size_t>(field));
  DrawLabel(layout.label, layout.labelAt);
  nameImages_.at(static_cast<size_t>(field)).Draw(kLayer, nullptr, &layout.imageAt, 1.0f);
  interface::DrawWindowFrame({0, 0, kNameImageWidth, kNameImageHeight}, kLayer, nullptr,
                             &layout.imageAt);
}

void CharacterCreation::DrawLook() {
  const int graphic = record_.graphicId;
  const auto left = static_cast<float>(graphic % 4 * data::kCellWidth * 3);
  const float top = static_cast<float>(graphic % 8 / 4 * data::kCellHeight * 4) + kPreviewRowTop;
  const engine::RectF source{left, top, left + data::kCellWidth, top + data::kCellHeight};
  Pack(kCharacterPack)
      .DrawSpriteRegion(previewSheet_, kPreviewLayer, 0, &source, &kPreviewRect, 1.0f, 0);
  interface::DrawWindowFrame({0, 0, kPreviewFrameSize, kPreviewFrameSize}, kLayer, nullptr,
                             &kPreviewFrameAt);
}

}  // namespace scenes
