#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "data/BgmList.h"
#include "data/BossAllyTable.h"
#include "data/DungeonTable.h"
#include "data/MonsterKnowledge.h"
#include "data/PositionTable.h"
#include "data/StarRecord.h"
#include "data/TextTable.h"
#include "data/TitleTable.h"
#include "engine/Singleton.h"
#include "engine/graphics/Geometry.h"

namespace data {

// The game state: the text tables every scene consults, the sound lists, the joypad buttons of
// the configuration and the whole progress of a game that the save file keeps. Created on first
// use and destroyed last; its destructor writes the configuration.
class GameData : public engine::Singleton<GameData> {
 public:
  // Always present among the boss allies.
  static constexpr int32_t kPermanentBossAlly = 387;
  static constexpr int32_t kDiaryCount = 9;
  static constexpr int32_t kDungeonCount = 9;

  using BossAllyValues = std::pair<int32_t, int32_t>;

  void PlaySoundEvent(const std::string& key);
  // An empty key, or one missing from the list, stops the music.
  void PlayBgm(const std::string& key);

  // The bit itself when diary n (1 to 9) is found, else 0.
  int32_t IsDiaryFound(int32_t n) const;
  void MarkDiaryFound(int32_t n);
  // Only the depths 100, 200, 300, 400 and 499 of dungeons 8 and 9 count.
  void RecordDepthReached(int32_t dungeon, int32_t depth);
  // key = stage << 16 | dungeon.
  void RecordStageBossBeaten(int32_t key);
  // 1 when the stage bosses of the key's dungeon (its low 16 bits) may be met again.
  int32_t AreBossRematchesOpen(int32_t key) const;

  void AddBossAlly(int32_t recordIndex);
  // 1 with a boss ally picked at random from all but the highest entry; else 0, outputs untouched.
  int32_t PickBossAlly(int32_t& recordIndex, BossAllyValues& values);

  // Null when the name is not in the position table.
  const engine::Vec2* FindPosition(const std::string& name) const;
  std::string DungeonDisplayName(const std::string& stageName) const;

  void ResetForNewGame();

  // The configuration file "game.cfg": the joypad buttons. A missing or foreign file keeps them.
  void SaveConfig();
  void LoadConfig();

  // 1 when "game.dat" can be read and begins like a save of any version, unless a save was
  // refused to the title in this run and none has been written since.
  int32_t HasSaveFile();
  // Writes the progress and the roster as "game.dat", replacing it whole or not at all; false
  // when nothing was written (the folder not writable).
  bool SaveGame();
  // Resets the progress and reads "game.dat" of any version. True once the file was read through
  // to its club block and the roster restored from it (a cut block gives what it holds); false for
  // a missing or foreign file, one cut before its club block or one whose club block is damaged,
  // which leaves the reset progress (plus whatever was read before that) and the roster untouched.
  [[nodiscard]] bool LoadGame();
  // The title's continue: LoadGame, and a party to walk the school with. False, with one line
  // that names what in "game.dat" stood in the way, when the game cannot go on from the save;
  // HasSaveFile then offers it no more until a save is written.
  [[nodiscard]] bool ContinueGame();

  // Sets bits | registered on the monster and returns its bits before; book texts reach its
  // same-name partner too.
  int32_t AddMonsterKnowledge(int32_t recordIndex, MonsterKnowledge bits);
  void LinkSameNamedMonsters();
  // 1 when dungeon n has a candidate monster (filtering: one with a fact not yet known).
  int32_t HasUnrevealedMonsterFact(int32_t dungeon, int32_t filter);
  // Records one fact of a candidate monster and phrases it in text; the record index, or -1 with
  // the outputs untouched when the dungeon has no candidate.
  int32_t RevealMonsterFact(std::string& text, int32_t dungeon, int32_t filter, int32_t& previous);

  IdTextTable& messages() { return *messages_; }
  MessageList& randomMessages() { return *randomMessages_; }
  DungeonTable& dungeonTable() { return *dungeonTable_; }
  const DungeonTable& dungeonTable() const { return *dungeonTable_; }
  IdTextTable& diaries() { return *diaries_; }
  const PositionTable& positions() const { return *positions_; }
  const TitleTable& titles() const { return *titles_; }
  const BossAllyTable& bossAllyTable() const { return *bossAllyTable_; }
  const std::map<int32_t, int32_t>& sameNamePartners() const { return sameNamePartners_; }

  // Progress and settings, read and written by the scenes and the save file.
  StarRecord starRecord;
  int32_t treasureChance = 1;  // 1 while the next floor rolls on the treasure-chance table
  std::map<int32_t, MonsterKnowledge> monsterKnowledge;  // by monster record index
  std::map<int32_t, int32_t> killCounts;                 // by monster number
  int32_t diaryBits = 0;                                 // bit n-1: diary n found
  std::set<int32_t> beatenStageBosses;                   // stage << 16 | dungeon
  std::map<int32_t, BossAllyValues> bossAllies;          // by monster record index
  uint8_t savedByte = 0;                                 // kept by the save file only
  int32_t bossBits = 0;  // bit d-1: a stage boss of dungeon d beaten
  int32_t talkCounter = 0;
  int32_t depthBits = 0;  // dungeon 8 in bits 0-4, dungeon 9 in bits 16-20
  BgmList bgmList;
  SeList seList;
  int32_t joypadDecide = 0;
  int32_t joypadCancel = 1;
  int32_t finalBossFlag = 0;       // 1 during the battle with the last boss of dungeon 9
  int32_t firstStarCountdown = 0;  // encounter rolls before the first star battle
  int32_t winCounter = 0;          // negotiation wins of this dungeon visit

 private:
  friend class engine::Singleton<GameData>;
  GameData();
  ~GameData();

  // The tables in the order they are made and unmade.
  std::unique_ptr<BossAllyTable> bossAllyTable_;
  std::unique_ptr<IdTextTable> messages_;
  std::unique_ptr<MessageList> randomMessages_;
  std::unique_ptr<DungeonTable> dungeonTable_;
  std::unique_ptr<IdTextTable> diaries_;
  std::unique_ptr<PositionTable> positions_;
  std::unique_ptr<TitleTable> titles_;
  std::map<int32_t, int32_t> sameNamePartners_;
  // What was said about "game.dat" since a save was last written: the title reads it at every
  // visit, and one cause is told once.
  std::set<std::string> toldAboutSave_;
  bool saveRefused_ = false;  // the title was refused the save on disk

  struct SaveReading;
  SaveReading ReadSave();
  void TellAboutSave(const std::string& reason);
};

}  // namespace data
