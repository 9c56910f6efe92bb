#pragma once

#include <cstdint>

namespace data {

// What the party knows of one monster, as bits; kept per monster record index.
using MonsterKnowledge = int32_t;

namespace knowledge {

constexpr MonsterKnowledge kLevel = 0x01;
constexpr MonsterKnowledge kHp = 0x02;
constexpr MonsterKnowledge kAttack = 0x04;
constexpr MonsterKnowledge kMagic = 0x08;
constexpr MonsterKnowledge kSpeed = 0x10;
constexpr MonsterKnowledge kText1 = 0x20;
constexpr MonsterKnowledge kText2 = 0x40;
constexpr MonsterKnowledge kText3 = 0x80;
constexpr MonsterKnowledge kRegistered = 0x100;
constexpr MonsterKnowledge kPictureShown = 0x200;

// Every fact, level to book text 3.
constexpr MonsterKnowledge kAllFacts = 0xFF;
constexpr MonsterKnowledge kBookTexts = kText1 | kText2 | kText3;
// Spawning a monster registers it and shows its picture.
constexpr MonsterKnowledge kMet = kRegistered | kPictureShown;

}  // namespace knowledge
}  // namespace data
