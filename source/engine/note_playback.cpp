// Sounding a note: the current voice everywhere, the file selected in the browser on the open page.
#include <algorithm>
#include <cctype>
#include <new>
#include <string>

#include "engine/sample.h"
#include "engine/voice_files.h"

namespace {

// The open page reads a previewed file once and keeps what it made while the file stays as it was. The
// cache has its own key (the voice loaders also record the last file they read): the path with the
// file's stamp when it was read (size, modification and change times, device and inode), so a file
// rewritten since, or replaced by another under its name, by Corvane or any other program, is read
// again. It remembers the buffer it made, so a buffer that a voice load put in the preview slot since
// then is never taken for this file's preview.
std::string PreviewFile;
TFileStamp PreviewStamp;
TAudioSample PreviewBuffer;
bool PreviewKnown = false;

constexpr int OpenPage = 5;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Reads SampleFile into the preview buffer (or takes the kept one) and makes a sound of it; Null when
// the file gives no sample data. The preview is the start of what "Open File" would load, at the same
// rate.
TSound PreviewSound() {
  if (SampleFile.empty()) return nullptr;
  if (FileType(SampleFile) != 1) return nullptr;

  // Taken before the read: a file that changes while it is read is read again next time.
  const TFileStamp stamp = FileStamp(SampleFile);
  const bool cached =
      PreviewKnown && PreviewFile == SampleFile && PreviewStamp == stamp && SampleTempLoad == PreviewBuffer;
  if (!cached) {
    // A preview plays this file or nothing: never the buffer of a file previewed before.
    PreviewKnown = false;
    const long long before = AudioMemoryShortfalls();
    SampleLoadPreview(SampleFile);
    PreviewFile = SampleFile;
    PreviewStamp = stamp;
    PreviewBuffer = SampleTempLoad;
    // A read that ran out of memory is no answer for the file: the next note reads it again.
    PreviewKnown = PreviewBuffer || AudioMemoryShortfalls() == before;
  }
  // A WAV preview, read now or kept, records its file as the last one read.
  if (Lower(ExtractExt(SampleFile)) == "wav") SampleLastLoadedFile = SampleFile;
  if (!PreviewBuffer) return nullptr;
  return LoadSound(PreviewBuffer, 0);
}

}  // namespace

int SamplePlayNote(int page, int note, uint8_t volume, int absolute) {
  // A note no table holds sounds nothing, so it must not be remembered as the last one played.
  if (note < 0 || note > (absolute != 0 ? 107 : 16)) return 0;
  const long long before = AudioMemoryShortfalls();
  try {
    TSound sound;
    if (page != OpenPage) {
      const int v = SampleCurrentVoice;
      if (v >= 0 && v < 8 && SampleOk[v] != 0 && Sample[v]) sound = LoadSound(Sample[v], 0);
    } else {
      sound = PreviewSound();
    }
    if (!sound) {
      SampleShortOfMemory(before, "play the note");
      return 0;
    }
    const long long cued = AudioMemoryShortfalls();
    SamplePlaySound(sound, -1.0f, note, volume, absolute);
    if (AudioMemoryShortfalls() != cued) return 0;
  } catch (const std::bad_alloc&) {
    // The file's read ran out of memory on the way (its name, its header): the note does not sound.
    PreviewKnown = false;
    SampleRecordNotDone("play the note");
    return 0;
  }
  SampleNote = note;
  return 0;
}
