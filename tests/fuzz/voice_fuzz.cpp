// libFuzzer target over the voice file readers; built and run by `make fuzz`.
#include "voice_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return voicefuzz::FuzzVoiceReaders(data, size);
}
