#pragma once

#include <vector>

#include "data/MemberRecord.h"
#include "engine/graphics/Geometry.h"
#include "engine/text/IntRect.h"
#include "engine/text/TextRun.h"
#include "interface/windows/Window.h"

namespace scenes {

class PartyMember;

// The battle's strip at the bottom of the screen: every party member's name, HP and charge,
// centred on x 320. Owned, opened and drawn by the battle; it takes no input and never closes
// itself. What it shows changes only when it is built.
class PartyStatusPanel : public interface::Window {
 public:
  static constexpr int kImageWidth = 512;
  static constexpr int kImageHeight = 256;
  static constexpr float kRowPitch = 30.0f;

  PartyStatusPanel();

  // Takes a 512 x 256 image when none is held, then Build.
  void Open(const interface::WindowArgument& argument) override;
  void Draw() override;
  int Update() override { return 0; }
  void Notify(int* /*argument*/) override { Build(); }

  // One block of rows per party member, in party order.
  void Build();
  // Where Draw puts the content's top-left: centred on 320 + offsetX, ending offsetY above the
  // screen's bottom; the window position plays no part.
  [[nodiscard]] engine::Vec2 TopLeft() const;

  static constexpr size_t kRunsPerMember = 7;

  // The runs of one member's block with its rows from top on, written over runs[first] on (made
  // where runs is shorter): a panel rebuilt in a fight reuses what its last build allocated.
  static void SetMemberRuns(std::vector<engine::TextRun>& runs, size_t first,
                            const data::MemberRecord& record, float top);

  engine::IntRect rect;
  float offsetX = 0.0f;
  float offsetY = -16.0f;

 protected:
  // Renders the first count runs of runs_.
  void Render(size_t count);

  std::vector<engine::TextRun> runs_;
};

// The same strip for the one member of a beat rush, 104 pixels above the bottom.
class MemberStatusPanel : public PartyStatusPanel {
 public:
  // The member is the rush's actor, not owned.
  explicit MemberStatusPanel(PartyMember* shown);

  void Open(const interface::WindowArgument& argument) override;
  // The member's block alone; nothing without a member.
  void Build();

  PartyMember* member = nullptr;
};

}  // namespace scenes
