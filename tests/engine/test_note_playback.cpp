// Notes of the keyboard and the piano: the current voice at the note's pitch through the offline mix,
// and the open page's preview of the selected file with its cache.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/sample.h"
#include "fresh_state.h"
#include "headless.h"
#include "ordinary_user.h"

namespace fs = std::filesystem;

namespace {

constexpr int kOpenPage = 5;
constexpr int kOtherPage = 12;

class NotePlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SampleModuleInit();
    FreshEngineState();
    dir_ = fs::temp_directory_path() / ("corvane_notes_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // A voice in slot 0 holding a sine of `hertz` at `amplitude`.
  static void SineVoice(double hertz, double amplitude) {
    SampleCreate("Untitled", "Untitled", 65536);
    for (int i = 0; i < 65536; i++)
      AudioPtr[0][i] =
          static_cast<int16_t>(std::lround(amplitude * std::sin(2 * std::numbers::pi * hertz * i / 44100.0)));
  }

  // Sox writes the fixtures, so the preview is judged by files no one here wrote.
  void Sox(const std::string& args) { ASSERT_EQ(std::system(("sox " + args + " 2>/dev/null").c_str()), 0) << args; }

  static void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }

  // Frame counts of the sounds cued since the last clear.
  static std::vector<int> CuedFrames() {
    std::vector<int> frames;
    for (const headless::ChannelCall& c : headless::ChannelCalls())
      if (c.kind == headless::ChannelCall::Cue) frames.push_back(c.sampleFrames);
    return frames;
  }

  static float LastRate() {
    float rate = -1;
    for (const headless::ChannelCall& c : headless::ChannelCalls())
      if (c.kind == headless::ChannelCall::Rate) rate = c.value;
    return rate;
  }

  fs::path dir_;
};

// Left channel of `frames` mixed frames.
std::vector<double> MixLeft(int frames) {
  std::vector<int16_t> mix = headless::MixFrames(frames);
  std::vector<double> left(frames);
  for (int i = 0; i < frames; i++) left[i] = mix[2 * i];
  return left;
}

double Magnitude(const std::vector<double>& x, double hertz) {
  std::complex<double> sum = 0;
  for (size_t n = 0; n < x.size(); n++) sum += x[n] * std::polar(1.0, -2 * std::numbers::pi * hertz * n / 44100.0);
  return std::abs(sum) * 2 / x.size();
}

TEST_F(NotePlaybackTest, PianoNoteA4SoundsAVoiceRecordedAtA3AnOctaveUp) {
  SineVoice(220.0, 20000.0);
  SamplePlayNote(kOtherPage, 57, 255, 1);
  EXPECT_EQ(SampleNote, 57);
  std::vector<double> out = MixLeft(4410);  // 0.1 s: whole cycles of 220, 440 and 880 Hz

  int crossings = 0;
  double peak = 0;
  for (size_t i = 1; i < out.size(); i++) {
    if (out[i - 1] < 0 && out[i] >= 0) crossings++;
    peak = std::max(peak, std::abs(out[i]));
  }
  EXPECT_NEAR(crossings, 44, 1) << "440 Hz over 0.1 s";
  EXPECT_NEAR(Magnitude(out, 440), 0.7 * 20000, 0.7 * 20000 * 0.02);
  EXPECT_LT(Magnitude(out, 220), 200);
  EXPECT_NEAR(peak, 0.7 * 20000, 0.7 * 20000 * 0.01) << "volume 255 at master 0.7";
}

TEST_F(NotePlaybackTest, TwoNotesInQuickSuccessionBothSound) {
  SineVoice(220.0, 10000.0);
  SamplePlayNote(kOtherPage, 9, 255, 0);   // key A of octave 3: the voice as recorded
  SamplePlayNote(kOtherPage, 21, 255, 0);  // key 21 is past the keyboard: nothing
  SamplePlayNote(kOtherPage, 16, 255, 0);  // E of octave 4
  EXPECT_EQ(CuedFrames().size(), 2u);
  EXPECT_EQ(headless::PlayingChannels(), 2);
  EXPECT_EQ(SampleNote, 16);
  std::vector<double> out = MixLeft(4410);
  EXPECT_NEAR(Magnitude(out, 220), 7000, 200);
  EXPECT_NEAR(Magnitude(out, 329.6), 7000, 300);
}

TEST_F(NotePlaybackTest, OctaveShiftsKeysButNotPianoNotes) {
  SampleCreate("Untitled", "Untitled", 6144);
  SampleOctave = 5;
  struct Case {
    int note, absolute;
    float rate;
  } cases[] = {{45, 1, 1.0f}, {9, 0, 4.0f}, {0, 0, 523.3f / 220.0f}, {107, 1, 7902.0f / 220.0f}};
  for (const Case& c : cases) {
    headless::ClearChannelCalls();
    SamplePlayNote(kOtherPage, c.note, 200, c.absolute);
    EXPECT_EQ(LastRate(), c.rate) << c.note << " absolute " << c.absolute;
    EXPECT_EQ(SampleNote, c.note);
  }
}

TEST_F(NotePlaybackTest, EmptySlotPlaysNothingAndKeepsTheLastNote) {
  SampleNote = 12;
  SamplePlayNote(kOtherPage, 3, 255, 0);
  SampleCreate("Untitled", "Untitled", 6144);
  SampleSet("", 0);  // registered empty, buffer still there
  SamplePlayNote(kOtherPage, 3, 255, 0);
  EXPECT_TRUE(CuedFrames().empty());
  EXPECT_EQ(SampleNote, 12);
}

TEST_F(NotePlaybackTest, PreviewReadsTheSelectedFileOnceAndPlaysItNotTheVoice) {
  SampleCreate("Untitled", "Untitled", 6144);
  Sox("-r 22050 -n -r 22050 -b 16 -c 1 -t wav " + Path("Tone.WAV") + " synth 1000s sine 440");
  SampleFile = Path("Tone.WAV");

  SamplePlayNote(kOpenPage, 9, 255, 0);
  ASSERT_TRUE(SampleTempLoad);
  TAudioSample first = SampleTempLoad;
  EXPECT_EQ(first->length, 1000);
  EXPECT_EQ(first->hertz, 22050);
  EXPECT_EQ(CuedFrames(), std::vector<int>{1000});
  EXPECT_EQ(SampleLastLoadedFile, SampleFile);
  EXPECT_EQ(SampleNote, 9);

  // The same selection again, the file unchanged: the kept buffer.
  SamplePlayNote(kOpenPage, 4, 255, 0);
  EXPECT_EQ(SampleTempLoad, first);
  EXPECT_EQ(CuedFrames(), (std::vector<int>{1000, 1000}));

  // A voice load of another file in between: the kept preview still plays and records its file again.
  SampleLastLoadedFile = Path("elsewhere.wav");
  SamplePlayNote(kOpenPage, 4, 255, 0);
  EXPECT_EQ(SampleTempLoad, first);
  EXPECT_EQ(CuedFrames(), (std::vector<int>{1000, 1000, 1000}));
  EXPECT_EQ(SampleLastLoadedFile, SampleFile);

  // The file rewritten on disk: read again.
  Sox("-r 22050 -n -r 22050 -b 16 -c 1 -t wav " + Path("Tone.WAV") + " synth 300s sine 440");
  SamplePlayNote(kOpenPage, 4, 255, 0);
  EXPECT_EQ(CuedFrames(), (std::vector<int>{1000, 1000, 1000, 300}));

  // Another file is read.
  Sox("-r 44100 -n -r 44100 -b 16 -c 1 -t aiff " + Path("Other.aif") + " synth 500s sine 440");
  SampleFile = Path("Other.aif");
  SamplePlayNote(kOpenPage, 4, 255, 0);
  ASSERT_TRUE(SampleTempLoad);
  EXPECT_EQ(SampleTempLoad->length, 500);
  EXPECT_EQ(CuedFrames().back(), 500);
}

// A file rewritten between two previews is read again, found changed by its size or, at the same size,
// by its modification time; at the same size and modification time too, by its change time (rewritten
// in place, the time set back) or by being another file (written beside it with the old time and moved
// over it, as some tools do). One left as it was is not.
TEST_F(NotePlaybackTest, APreviewFollowsItsFileWhenItIsRewritten) {
  SampleFile = Path("voice.vcd");
  enum How { Keep, Rewrite, MoveOver };
  const struct {
    const char* name;
    How how;
    int bytes;
    uint8_t value;  // every byte of the file
    long mtime;     // seconds; set on the file written
  } steps[] = {
      {"first preview", Rewrite, 700, 0x10, 1000000},
      {"unchanged", Keep, 700, 0x10, 1000000},
      {"new size", Rewrite, 500, 0x20, 1000000},
      {"same size, new modification time", Rewrite, 500, 0x30, 1000001},
      {"same size and time, rewritten in place", Rewrite, 500, 0x40, 1000001},
      {"same size and time, another file moved over it", MoveOver, 500, 0x50, 1000001},
      {"unchanged after the move", Keep, 500, 0x50, 1000001},
  };
  TAudioSample before;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.how != Keep) {
      const std::string written = step.how == MoveOver ? Path("replacement.vcd") : SampleFile;
      const long long changedBefore = FileStamp(SampleFile).changed;
      WriteBytes(written, std::vector<uint8_t>(step.bytes, step.value));
      // The change time follows the system's coarse clock: the times are set again until it has
      // moved on, as it would between two edits a user makes.
      const timespec times[2] = {{step.mtime, 0}, {step.mtime, 0}};
      for (int tries = 0; tries == 0 || FileStamp(written).changed == changedBefore; tries++) {
        ASSERT_LT(tries, 1000000) << "the change time never moved";
        ASSERT_EQ(utimensat(AT_FDCWD, written.c_str(), times, 0), 0);
      }
      if (step.how == MoveOver) {
        ASSERT_EQ(std::rename(written.c_str(), SampleFile.c_str()), 0);
      }
    }
    headless::ClearChannelCalls();
    SamplePlayNote(kOpenPage, 0, 255, 0);
    ASSERT_TRUE(SampleTempLoad);
    EXPECT_EQ(CuedFrames(), std::vector<int>{step.bytes});
    EXPECT_EQ(SampleTempLoad->samples[0], step.value << 8);
    EXPECT_EQ(SampleTempLoad != before, step.how != Keep);
    before = SampleTempLoad;
  }
}

TEST_F(NotePlaybackTest, PreviewOfRawEightBitFile) {
  WriteBytes(Path("voice.vcd"), std::vector<uint8_t>(700, 0x40));
  SampleFile = Path("voice.vcd");
  SamplePlayNote(kOpenPage, 0, 255, 0);
  EXPECT_EQ(CuedFrames(), std::vector<int>{700});
  EXPECT_EQ(SampleOk[0], 0) << "a preview loads no voice";
}

// Whatever "Open File" loads, the note keys preview: any extension the platform's loader reads, at the
// file's own rate. What it does not load plays nothing.
TEST_F(NotePlaybackTest, PreviewPlaysWhatOpenFileLoadsAndNothingElse) {
  Sox("-r 44100 -n -r 44100 -b 16 -c 1 -t wav " + Path("good.wav") + " synth 800s sine 440");
  Sox("-r 32000 -n -r 32000 -b 16 -c 1 -t aiff " + Path("tone.aiff") + " synth 700s sine 440");
  Sox("-r 22050 -n -r 22050 -c 1 -t ogg " + Path("tone.ogg") + " synth 600s sine 440");
  WriteBytes(Path("text.wav"), std::vector<uint8_t>(200, 'x'));
  fs::create_directories(dir_ / "folder.wav");
  SampleCreate("Untitled", "Untitled", 6144);  // the current voice must not sound either

  const struct {
    const char* name;
    int frames, hertz;
  } plays[] = {{"good.wav", 800, 44100}, {"tone.aiff", 700, 32000}, {"tone.ogg", 600, 22050}};
  for (const auto& p : plays) {
    SCOPED_TRACE(p.name);
    headless::ClearChannelCalls();
    SampleFile = Path(p.name);
    SamplePlayNote(kOpenPage, 0, 255, 0);
    EXPECT_EQ(CuedFrames(), std::vector<int>{p.frames});
    ASSERT_TRUE(SampleTempLoad);
    EXPECT_EQ(SampleTempLoad->hertz, p.hertz);
  }
  SampleNote = 3;

  const char* nothing[] = {"", "missing.wav", "folder.wav", "text.wav"};
  for (const char* name : nothing) {
    headless::ClearChannelCalls();
    SampleFile = *name ? Path(name) : "";
    SamplePlayNote(kOpenPage, 0, 255, 0);
    EXPECT_TRUE(CuedFrames().empty()) << "'" << name << "' plays nothing, not the previous file";
    EXPECT_EQ(SampleNote, 3) << name;
  }
}

// A file that exists but cannot be read plays nothing and ends nothing (no unsaved voice is lost).
TEST_F(NotePlaybackTest, PreviewOfAnUnreadableFilePlaysNothing) {
  Sox("-r 44100 -n -r 44100 -b 16 -c 1 -t wav " + Path("locked.wav") + " synth 800s sine 440");
  SampleFile = Path("locked.wav");
  fs::permissions(SampleFile, fs::perms::none);
  // Root reads any file: the case runs as an ordinary user so the open really fails.
  AsOrdinaryUser([&] {
    ASSERT_TRUE(FileType(SampleFile) == 1 && !ReadStream(SampleFile)) << "the file must be there and unreadable";
    SamplePlayNote(kOpenPage, 0, 255, 0);
    EXPECT_TRUE(CuedFrames().empty());
    EXPECT_EQ(SampleNote, -1);
  });
}

// The voice loaders record the file they read too; a file just opened as a voice is still read for
// its preview.
TEST_F(NotePlaybackTest, PreviewOfAFileJustOpenedAsAVoice) {
  Sox("-r 44100 -n -r 44100 -b 16 -c 1 -t wav " + Path("a.wav") + " synth 600s sine 440");
  Sox("-r 44100 -n -r 44100 -b 16 -c 1 -t wav " + Path("b.wav") + " synth 900s sine 440");
  SampleFile = Path("a.wav");
  SamplePlayNote(kOpenPage, 0, 255, 0);
  SampleFile = Path("b.wav");
  SampleLastLoadedFile = Path("b.wav");
  SamplePlayNote(kOpenPage, 0, 255, 0);
  EXPECT_EQ(CuedFrames(), (std::vector<int>{600, 900}));
}

// A "Roland .Wav" preview leaves the name of its RLND chunk to the voice loads.
TEST_F(NotePlaybackTest, PreviewTakesNoVoiceName) {
  std::vector<uint8_t> f;
  auto str = [&](const std::string& s) { f.insert(f.end(), s.begin(), s.end()); };
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; i++) f.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    f.push_back(v & 0xff);
    f.push_back(v >> 8);
  };
  const int frames = 100;
  str("RIFF");
  u32(4 + 8 + 16 + 8 + 620 + 8 + 2 * frames);
  str("WAVE");
  str("fmt ");
  u32(16);
  u16(1);
  u16(1);
  u32(44100);
  u32(88200);
  u16(2);
  u16(16);
  str("RLND");
  u32(620);
  str("roifxvmc");
  for (int i = 0; i < 3; i++) f.push_back(0);
  str("PADS            ");
  for (int i = 0; i < 593; i++) f.push_back(0);
  str("data");
  u32(2 * frames);
  for (int i = 0; i < frames; i++) u16(static_cast<uint16_t>(i * 100));
  WriteBytes(Path("roland.wav"), f);

  SampleFile = Path("roland.wav");
  SamplePlayNote(kOpenPage, 0, 255, 0);
  EXPECT_EQ(CuedFrames(), std::vector<int>{frames});
  EXPECT_EQ(SampleOverrideFilename, "");
  SampleCreate("Untitled", "Untitled", 6144);
  EXPECT_EQ(SampleName[0], "Untitled");
}

}  // namespace
