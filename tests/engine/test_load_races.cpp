// A file the user chose, exchanged for a pipe while it is read. Another user who may write the folder
// (/tmp, a shared project folder) can swap the name for a FIFO at any moment (renameat2
// RENAME_EXCHANGE): an open by name that meets the pipe waits for a writer for good, and the window
// with it. Each load runs in a child process whose every call on names and files waits for a watcher
// (seccomp user notification); at the chosen call the test exchanges the file with a FIFO and lets the
// call go on. Whatever the call, the load either makes the voice whole or refuses and leaves the slot
// as it was, and it never blocks (a run that gives no answer in time fails as hung).
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "paused_calls.h"
#include "voice_test_files.h"

using namespace voicetest;

namespace {

// The calls through which a load looks at names and reads files.
const std::vector<const char*> kWatchedCalls = {
    "open",  "openat",   "openat2",    "stat",   "lstat",     "newfstatat", "fstat",      "statx",
    "read",  "pread64",  "readv",      "preadv", "preadv2",   "lseek",      "fcntl",      "close",
    "ioctl", "readlink", "readlinkat", "access", "faccessat", "faccessat2", "getdents64",
};

// What a load left: the buffer's shape, rate and samples, and the name it gave. Equal descriptions are
// equal voices.
std::string Describe(const TAudioSample& s, const std::string& name) {
  if (!s) return "nothing";
  std::string d = std::to_string(s->length) + " frames at " + std::to_string(s->hertz) + " Hz, format " +
                  std::to_string(s->format) + ", named '" + name + "': ";
  const auto* bytes = reinterpret_cast<const char*>(s->samples);
  if (bytes) d.append(bytes, static_cast<size_t>(s->length) * s->BytesPerFrame());
  return d;
}
std::string Slot() { return Describe(SampleOk[0] != 0 ? Sample[0] : nullptr, SampleName[0]); }

long long Hash(const std::string& text) { return static_cast<long long>(std::hash<std::string>{}(text)); }

std::vector<int16_t> Ramp(int frames) {
  std::vector<int16_t> s(static_cast<size_t>(frames));
  for (int i = 0; i < frames; i++) s[static_cast<size_t>(i)] = static_cast<int16_t>(i * 37 - 20000);
  return s;
}

class LoadRaces : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshEngine();
    const std::vector<int16_t> samples = Ramp(3000);
    Bytes rlnd;
    rlnd.str("roifxvmc").zeros(3).str("racevoice       ");
    const Bytes wav = Riff({FmtChunk(1, 22050, 16), RawChunk("RLND", rlnd), DataChunk(samples)});
    WriteBytesTo(dir / "voice.wav", wav.b);
    WriteBytesTo(dir / "voice.snd", wav.b);  // another extension: the sound-file library alone
    WriteBytesTo(dir / "voice.vcd", std::vector<uint8_t>(wav.b.begin() + 100, wav.b.end()));
    WriteBytesTo(dir / "voice.raw", std::vector<uint8_t>(wav.b.begin() + 100, wav.b.end()));
    std::vector<uint8_t> big(samples.size() * 2), deep(samples.size() * 3);
    for (size_t i = 0; i < samples.size(); i++) {
      big[2 * i] = static_cast<uint8_t>(samples[i] >> 8);
      big[2 * i + 1] = static_cast<uint8_t>(samples[i]);
      deep[3 * i] = big[2 * i];
      deep[3 * i + 1] = big[2 * i + 1];
      deep[3 * i + 2] = static_cast<uint8_t>(i);
    }
    WriteBytesTo(dir / "voice.aif", Form("AIFF", {CommChunk(1, 3000, 16), SsndChunk(big)}).b);
    // 24-bit: the own reader passes it to the sound-file library and gives the rate of its walk.
    WriteBytesTo(dir / "deep.aif", Form("AIFF", {CommChunk(1, 3000, 24), SsndChunk(deep)}).b);
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0) << std::strerror(errno);
    // The voice in the slot that a refused load must leave as it was.
    WriteBytesTo(dir / "before.raw", {1, 2, 3, 4, 5, 6});
    SampleCurrentVoice = 0;
    ASSERT_EQ(SampleLoadAs16Bit(dir / "before.raw", 0), 1);
  }

  // Exchanges `file` with the FIFO, in one step as another user would.
  void Swap(const std::string& file) {
    ASSERT_EQ(renameat2(AT_FDCWD, (dir / file).c_str(), AT_FDCWD, (dir / "pipe").c_str(), RENAME_EXCHANGE), 0)
        << std::strerror(errno);
  }
  // Puts the file back under its name when the FIFO holds it.
  void Restore(const std::string& file) {
    struct stat st;
    if (stat((dir / file).c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) Swap(file);
  }

  ScratchDir dir;
};

// The loads, each describing what it made: the slot for a voice load, the preview buffer or the
// loader's result otherwise.
std::string OpenFile(const std::string& p) {
  SampleLoad(p);
  return Slot();
}
std::string OpenRaw16(const std::string& p) {
  SampleLoadAs16Bit(p, 0);
  return Slot();
}
std::string OpenRaw8(const std::string& p) {
  SampleLoadAs8Bit(p, 0);
  return Slot();
}
std::string OpenRaw8Rev(const std::string& p) {
  SampleLoadAs8BitRev(p);
  return Slot();
}
std::string NoteKeyPreview(const std::string& p) {
  SampleFile = p;
  SamplePlayNote(5, 9, 255, 0);  // the open page, key A
  return Describe(SampleTempLoad, "");
}
std::string PreviewButton(const std::string& p) { return Describe(SampleLoadPlatformPreview(p), ""); }
std::string SoundLoader(const std::string& p) { return Describe(LoadAudioSample(p), ""); }

struct LoadCase {
  const char* what;
  const char* file;
  std::string (*load)(const std::string& path);
  bool intoSlot;  // a voice load: a refusal leaves the slot's voice
};

const LoadCase kCases[] = {
    {"Open File on a .wav (the sound-file library and the own header walk)", "voice.wav", OpenFile, true},
    {"Open File on a 16-bit .aif (the own reader)", "voice.aif", OpenFile, true},
    {"Open File on a 24-bit .aif (the sound-file library, the own walk's rate)", "deep.aif", OpenFile, true},
    {"Open File on a .vcd (raw 8-bit)", "voice.vcd", OpenFile, true},
    {"Open File on another extension", "voice.snd", OpenFile, true},
    {"Open as Raw: 16bit", "voice.raw", OpenRaw16, true},
    {"Open as Raw: 8bit", "voice.raw", OpenRaw8, true},
    {"Open as Raw: 8bit Wav Rev", "voice.wav", OpenRaw8Rev, true},
    {"a note key's preview of a .wav", "voice.wav", NoteKeyPreview, false},
    {"a note key's preview of a 24-bit .aif", "deep.aif", NoteKeyPreview, false},
    {"the open page's Preview", "voice.wav", PreviewButton, false},
    {"the platform's sound loader", "voice.wav", SoundLoader, false},
};

TEST_F(LoadRaces, AFileExchangedForAPipeAtAnyCallLoadsWholeOrIsRefusedAndNeverBlocks) {
  for (const LoadCase& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir / c.file;
    const long long before = Hash(c.intoSlot ? Slot() : "nothing");
    const auto run = [&](int at) {
      return pausedcalls::RunPausedAt(
          kWatchedCalls, at, nullptr, [&] { return Hash(c.load(path)); }, [&] { Swap(c.file); }, 10000);
    };
    const pausedcalls::Run plain = run(-1);
    if (!plain.ran && !plain.hung) GTEST_SKIP() << "this system cannot pause a load at its calls";
    ASSERT_TRUE(plain.ran);
    ASSERT_NE(plain.result, before) << "the file as it is loads";
    ASSERT_GT(plain.calls, 2);
    int refused = 0, wholeAfterSwap = 0;
    for (int at = 0; at < plain.calls + 4; ++at) {
      SCOPED_TRACE("exchanged at call " + std::to_string(at) + " of " + std::to_string(plain.calls));
      const pausedcalls::Run r = run(at);
      Restore(c.file);
      // The first fault of a case is enough: the next case is tried all the same.
      if (r.hung) {
        ADD_FAILURE() << "the load blocked on the pipe";
        break;
      }
      if (!r.ran) {
        ADD_FAILURE() << "the load ended the process";
        break;
      }
      if (r.result != plain.result && r.result != before) {
        ADD_FAILURE() << "neither the whole voice nor a refusal";
        break;
      }
      refused += r.result == before;
      wholeAfterSwap += r.result == plain.result && at < plain.calls;
    }
    // A pipe there before the file is opened is refused; once it is open, the swap changes nothing.
    if (!HasFailure()) {
      EXPECT_GT(refused, 0);
      EXPECT_GT(wholeAfterSwap, 0);
    }
  }
}

}  // namespace
