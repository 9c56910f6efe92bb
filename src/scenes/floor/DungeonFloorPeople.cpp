// Everything that touches the people of a bottom floor.
#include "scenes/floor/DungeonFloor.h"
#include "scenes/people/SchoolCharacter.h"

namespace scenes {

// The floor label is created with the floor, and the floor starts with no people.
DungeonFloor::DungeonFloor() : floorLabel_(std::make_unique<interface::TextBox>()) {}

DungeonFloor::~DungeonFloor() = default;

void DungeonFloor::ClearPeople() { people_.clear(); }

void DungeonFloor::AddPerson(int32_t type) {
  // Each person is owned by people_. A type outside 1 to 7 is still added, but SetType then leaves
  // its cell at -1 and Draw skips it.
  auto person = std::make_unique<SchoolCharacter>();
  person->SetType(type);
  people_.push_back(std::move(person));
}

void DungeonFloor::AddPersonAt(int32_t type, float cellX, float cellY) {
  // This overwrites the cell that SetType took from the placement table. The facing of 3 is the
  // same downward facing that SetType uses.
  AddPerson(type);
  SchoolCharacter& person = *people_.back();
  person.cellX = cellX;
  person.cellY = cellY;
  person.facing = 3.0f;
}

SchoolCharacter* DungeonFloor::FindNpcAt(float x, float y, float facing) const {
  // Only the cell straight ahead is checked, and the first person in adding order who stands there
  // is returned. Cells compare as floats, so a position between cells matches nobody.
  const MapCell ahead = CellAhead(x, y, facing);
  for (const auto& person : people_) {
    if (person->StandsOn(ahead)) return person.get();
  }
  return nullptr;
}

void DungeonFloor::DrawPeople(const engine::Vec2& scroll) const {
  for (const auto& person : people_) person->Draw(scroll.x, scroll.y);
}

}  // namespace scenes
