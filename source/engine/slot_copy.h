// A voice slot's whole content set aside, so that an operation that would replace the voice can put
// it back when it fails: the user's unsaved voice is never lost to a failed create or load.
#pragma once

#include <string>
#include <vector>

#include "platform.h"

struct TSlotCopy {
  TAudioSample sample;
  int ok = 0;
  std::string name, filename;
  std::vector<int> harmonics;  // 128 x 49 levels
};

TSlotCopy SampleSlotCopy(int voice);
// Puts `copy` back into slot `voice` exactly as it was taken. Returns 0.
int SampleSlotRestore(int voice, const TSlotCopy& copy);
