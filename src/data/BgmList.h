#pragma once

#include <map>
#include <string>

namespace data {

// The music list: the game's music keys to file names ("bgmlist.txt"). Plays through the music
// cache and remembers the key now playing.
class BgmList {
 public:
  BgmList();
  virtual ~BgmList() = default;

  // A key missing from the list, or one without a file, stops the music; the key already playing
  // changes nothing.
  virtual void Play(const std::string& key);
  void Parse();

  const std::string& currentKey() const { return currentKey_; }
  const std::map<std::string, std::string>& entries() const { return entries_; }

 protected:
  explicit BgmList(std::string fileName);

  // The file of the key, or nothing for a key without one; a file the data lacks is told once,
  // by the row that names it.
  const std::string* FileOf(const std::string& key);

  std::string fileName_;
  std::string currentKey_;
  std::map<std::string, std::string> entries_;

 private:
  // Where each key's file was named, until the file has been looked for.
  struct Row {
    size_t number = 0;
    std::string line;
  };
  std::map<std::string, Row> unchecked_;
};

// The sound-effect list: sound keys to file names ("selist.txt").
class SeList : public BgmList {
 public:
  SeList();
  // A key missing from the list, or one without a file, plays nothing.
  void Play(const std::string& key) override;
};

}  // namespace data
