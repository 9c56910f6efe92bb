// The music and sound-effect lists: keys to file names, and the music played by key.

#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "data/BgmList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InputScope scope;
  // Both list files get the same bytes, so a BgmList and an SeList reading them must end with
  // equal entries, as the check below requires.
  fuzz::WriteLoose("bgmlist.txt", fuzz::BytesOf(data, size));
  fuzz::WriteLoose("selist.txt", fuzz::BytesOf(data, size));
  data::BgmList music;
  data::SeList effects;
  fuzz::Check(music.entries() == effects.entries(), "both lists read the same file alike");
  for (const auto& [key, file] : music.entries()) {
    fuzz::Check(!key.empty(), "a key is never empty");
    music.Play(key);
    // A key whose file name is empty must leave no current key, which stops the music. Any other
    // key becomes the current one.
    fuzz::Check(music.currentKey() == (file.empty() ? std::string() : key),
                "a key plays its file, a key without one stops the music");
    effects.Play(key);
  }
  music.Play("");
  return 0;
}
