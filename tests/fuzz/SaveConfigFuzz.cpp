// "game.cfg": the input as the settings' payload, read when the game state is made and written
// when it goes, then read again; and the input as the whole file.

#include <cstdint>
#include <cstring>

#include "FuzzSupport.h"
#include "data/GameData.h"
#include "data/SaveFile.h"
#include "engine/files/CompressedFile.h"
#include "engine/files/LzssCodec.h"

namespace {

constexpr const char* kConfigFile = "game.cfg";

int32_t WordAt(std::span<const uint8_t> payload, size_t offset) {
  int32_t value = 0;
  std::memcpy(&value, payload.data() + offset, sizeof value);
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InputScope scope;
  const std::span<const uint8_t> payload = fuzz::BytesOf(data, size);
  engine::LzssCodec codec;
  fuzz::WriteSaveFile(kConfigFile, engine::MakeCompressedFile(codec, kConfigFile, payload));

  const bool ours =
      data::HeaderHasSignature(payload, data::ConfigSignature(), data::kConfigPayloadSize);
  const int32_t decide = ours ? WordAt(payload, data::kSaveHeaderSize) : 0;
  const int32_t cancel = ours ? WordAt(payload, data::kSaveHeaderSize + 4) : 1;
  {
    const data::GameData& game = *data::GameData::Instance();
    fuzz::Check(game.joypadDecide == decide && game.joypadCancel == cancel,
                "the buttons are the file's, or stay as they were for a foreign file");
  }
  data::GameData::DestroyInstance();  // writes the settings
  {
    const data::GameData& game = *data::GameData::Instance();
    fuzz::Check(game.joypadDecide == decide && game.joypadCancel == cancel,
                "the settings written read back the same");
  }

  fuzz::WriteSaveFile(kConfigFile, payload);
  data::GameData::Instance()->LoadConfig();
  return 0;
}
