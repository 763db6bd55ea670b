// Voice slots after start-up: note tables, key maps, source waves, slot registration and creation,
// octave stepping and the keyboard note primitive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/sample.h"
#include "headless.h"

namespace {

// Start-up values, for runs of the whole binary in one process.
void ResetSettings() {
  // These globals are restored by hand because all tests in one process share them; SetUp then
  // rebuilds everything else through SampleModuleInit and SampleSetup.
  SampleCurrentVoice = 0;
  SampleOctave = 3;
  SampleNote = -1;
  SampleMasterVolume = 0.7f;
  SampleOverrideFilename = "";
  SampleTempLoad = nullptr;
  // There are eight voice slots. Only the pointers are cleared here, so each test starts with no
  // voice buffers.
  for (int v = 0; v < 8; v++) {
    Sample[v] = nullptr;
    AudioPtr[v] = nullptr;
  }
}

class SampleSetupTest : public ::testing::Test {
 protected:
  // The order matters. The headless backend is reset first, then the settings, so SampleModuleInit
  // and SampleSetup build their tables from the start values.
  void SetUp() override {
    headless::Reset();
    ResetSettings();
    SampleModuleInit();
    SampleSetup();
  }
};

// The second SampleModuleInit prints nothing, so the captured output holds the line once. The
// segment loop buffer is 1024 frames at 44100 Hz with format 2, and SegmentPtr points at its
// samples.
TEST(SampleModule, InitPrintsOnceAndMakesTheSegmentLoopBuffer) {
  testing::internal::CaptureStdout();
  SampleModuleInit();
  SampleModuleInit();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "sample Setup\n");
  ASSERT_TRUE(SampleSegment);
  EXPECT_EQ(SampleSegment->length, 1024);
  EXPECT_EQ(SampleSegment->hertz, 44100);
  EXPECT_EQ(SampleSegment->format, 2);
  EXPECT_EQ(SegmentPtr, SampleSegment->samples);
}

// The settings as the program starts with them, read in a freshly started copy of this binary so
// that no other test can have changed them first; the names of wrong ones go to stderr.
TEST(SampleDefaults, StartValuesAndTypes) {
  // The static_asserts pin declared types and sizes at compile time. SampleHarmonics is
  // [8][128][49], matching the 8-slot, 128-segment and 49-harmonic loops in the other tests.
  static_assert(std::is_same_v<decltype(SampleMasterVolume), float>);
  static_assert(std::is_same_v<decltype(SampleVolume), uint8_t>);
  static_assert(std::is_same_v<decltype(SampleEndpoint), uint8_t>);
  static_assert(std::is_same_v<decltype(SampleSmoothPower), uint8_t>);
  static_assert(std::is_same_v<decltype(SampleSaveType), uint8_t>);
  static_assert(std::is_same_v<decltype(SampleSubSaveType), uint8_t>);
  static_assert(std::is_same_v<decltype(SamplePureNotes), float[109]>);
  static_assert(std::is_same_v<decltype(SampleNotes), float[9][17]>);
  static_assert(std::is_same_v<decltype(SampleHarmonics), int[8][128][49]>);
  static_assert(std::is_same_v<decltype(SampleChannelVoice), uint8_t[9][108]>);
  static_assert(std::is_same_v<decltype(SegmentVolumeClipPtr), int16_t[515]>);
  // The "threadsafe" style re-executes the test binary for the child process. The child therefore
  // reads the true start values, even if earlier tests in this process changed them. It exits 0
  // only when every check passed, and _Exit ends it without running destructors.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::string wrong;
        auto check = [&](bool ok, const char* name) {
          // Names of the failing checks are collected, separated by spaces, and written to stderr
          // before the child exits.
          if (!ok) wrong += std::string(name) + " ";
        };
        check(SampleCurrentVoice == 0, "SampleCurrentVoice");
        check(SampleCurrentHarmonic == 1, "SampleCurrentHarmonic");
        check(SampleSource == 0, "SampleSource");
        check(SampleSourceVoice == 0, "SampleSourceVoice");
        check(SampleClip == 0, "SampleClip");
        check(SampleOctave == 3, "SampleOctave");
        check(SampleNote == -1, "SampleNote");
        check(SampleVolume == 255, "SampleVolume");
        check(SamplePan == 0, "SamplePan");
        check(SampleMasterVolume == 0.7f, "SampleMasterVolume");
        check(SampleEndpoint == 0 && SampleSmoothPower == 0, "SampleEndpoint/SmoothPower");
        check(SampleSaveType == 0 && SampleSubSaveType == 0, "SampleSaveType/SubSaveType");
        check(SampleFile.empty() && SampleSaveFile.empty(), "SampleFile/SaveFile");
        check(SampleOverrideFilename.empty() && SampleLastLoadedFile.empty(), "SampleOverrideFilename/LastLoadedFile");
        check(!SampleTempLoad && !SampleLoop && !SampleLoopPtr && !SoundLoop && !ChannelLoop,
              "loop and preview buffers");
        for (int v = 0; v < 8; v++)
          check(!Sample[v] && !AudioPtr[v] && SampleOk[v] == 0 && SampleName[v].empty() && SampleFilename[v].empty(),
                "voice slot");
        std::fputs(wrong.c_str(), stderr);
        std::_Exit(wrong.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// SampleSetup creates no voice: all eight slots stay empty.
TEST_F(SampleSetupTest, StartsWithEmptySlotsAndDefaultSettings) {
  for (int v = 0; v < 8; v++) {
    EXPECT_EQ(SampleOk[v], 0) << v;
    EXPECT_EQ(SampleName[v], "") << v;
    EXPECT_FALSE(Sample[v]) << v;
    EXPECT_EQ(AudioPtr[v], nullptr) << v;
  }
  EXPECT_EQ(SampleOctave, 3);
  EXPECT_EQ(SampleNote, -1);
  EXPECT_FLOAT_EQ(SampleMasterVolume, 0.7f);
  EXPECT_EQ(SampleCurrentHarmonic, 1);
  EXPECT_EQ(SampleVolume, 255);
  EXPECT_FALSE(SampleTempLoad);
  EXPECT_FALSE(SampleLoop);
}

// Rates are relative to 220 Hz, so A3 (220 Hz) is 1.0 and A4 is 2.0. A table index is octave * 12
// + semitone from C0, so 57 = 4 * 12 + 9 is A4. Index 108 lies past the 108 notes and reads 0.
// SampleGetNote(key) reads index SampleOctave * 12 + key, so key 14 at octave 3 is index 50. Key
// 12 of row 3 is index 48 (261.6 / 220).
TEST_F(SampleSetupTest, NoteRates) {
  struct Case {
    const char* what;
    float got, want;
  } cases[] = {
      {"A4", SamplePureNotes[57], 2.0f},
      {"A3", SamplePureNotes[45], 1.0f},
      {"C0", SamplePureNotes[0], 16.35f / 220.0f},
      {"B8", SamplePureNotes[107], 7902.0f / 220.0f},
      {"past the table", SamplePureNotes[108], 0.0f},
      {"keyboard A3", SampleNotes[3][9], 1.0f},
      {"key 12 of row 3 is C3 at twice the rate", SampleNotes[3][12], 130.8f / 110.0f},
      {"key 14 at octave 3 is D4", SampleGetNote(14), 293.7f / 220.0f},
      {"key 9 at octave 3 is A3", SampleGetNote(9), 1.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;

  // Every note against the equal-tempered formula: the table holds four significant figures.
  for (int k = 0; k < 108; k++) {
    double f = 440.0 * std::pow(2.0, (k - 57) / 12.0);
    // The tolerance is 0.05% of the exact frequency. SampleNotes row r, column c must equal entry
    // r * 12 + c, so k = 57 checks SampleNotes[4][9].
    EXPECT_NEAR(SamplePureNotes[k] * 220.0, f, f * 0.0005) << k;
    EXPECT_EQ(SampleNotes[k / 12][k % 12], SamplePureNotes[k]) << k;
  }
}

// At octave 8, key 11 reaches index 107, the last note. Keys 12 to 16 would reach 108 to 112, so
// they give entry 107 instead. At octave 7, key 16 is 84 + 16 = 100, still inside the table.
TEST_F(SampleSetupTest, KeysAboveTheOctaveAtTheTop) {
  SampleOctave = 8;
  EXPECT_EQ(SampleGetNote(11), SamplePureNotes[107]);
  EXPECT_EQ(SampleGetNote(12), SamplePureNotes[107]);
  EXPECT_EQ(SampleGetNote(16), SamplePureNotes[107]);
  SampleOctave = 7;
  EXPECT_EQ(SampleGetNote(16), SamplePureNotes[100]);  // E8
}

TEST_F(SampleSetupTest, KeyMapsStartAsIdentityAndPianoTables) {
  for (int s = 0; s < 9; s++)
    for (int n = 0; n < 108; n++) {
      // At start-up the key maps are identity: key map s sends note n to slot s at note n.
      ASSERT_EQ(SampleChannelVoice[s][n], s);
      ASSERT_EQ(SampleChannelNote[s][n], n);
    }
  // Each white-key entry is a semitone offset inside an octave; there are seven white-key entries
  // and six black-key entries.
  const int white[7] = {0, 2, 4, 5, 7, 9, 11};
  const int black[6] = {1, 3, 6, 8, 10, 11};
  for (int i = 0; i < 7; i++) EXPECT_EQ(SampleCorrectWhiteKey[i], white[i]);
  for (int i = 0; i < 6; i++) EXPECT_EQ(SampleCorrectBlackKey[i], black[i]);
}

// STSource has four rows of 128 values. Row 1 is +32767 for i < 64 and -32767 after. Row 2 rises
// 1023 per step to 32736 at i = 32, then falls. Row 3 rises 512 per step (63 * 512 = 32256), jumps
// to -32767 at i = 64 and climbs back to -511 at i = 127.
TEST_F(SampleSetupTest, SourceWaves) {
  struct Case {
    int row, i, want;
  } cases[] = {
      {0, 0, 0},      {0, 1, 1617},   {0, 32, 32766},  {0, 64, -640},   {0, 95, -32761},
      {0, 127, -337}, {1, 0, 32767},  {1, 63, 32767},  {1, 64, -32767}, {1, 127, -32767},
      {2, 0, 0},      {2, 1, 1023},   {2, 32, 32736},  {2, 96, -32736}, {2, 127, -1023},
      {3, 0, 0},      {3, 63, 32256}, {3, 64, -32767}, {3, 65, -32255}, {3, 127, -511},
  };
  for (const Case& c : cases) EXPECT_EQ(STSource[c.row][c.i], c.want) << "row " << c.row << " i " << c.i;

  // The sine never reaches full scale.
  int peak = 0;
  for (int i = 0; i < 128; i++) peak = std::max(peak, std::abs(STSource[0][i]));
  EXPECT_EQ(peak, 32766);
}

// Stepping clamps at 0 and 7, even though SampleGetNote accepts octave 8 when it is set directly.
TEST_F(SampleSetupTest, OctaveStaysWithinZeroToSeven) {
  struct Case {
    int start;
    bool up;
    int want;
  } cases[] = {{3, true, 4}, {7, true, 7}, {3, false, 2}, {0, false, 0}};
  for (const Case& c : cases) {
    SampleOctave = c.start;
    c.up ? SampleOctaveUp() : SampleOctaveDown();
    EXPECT_EQ(SampleOctave, c.want) << c.start << (c.up ? " up" : " down");
  }
}

TEST_F(SampleSetupTest, SetNamesASlotFromItsPathAndClearsItsLevels) {
  SampleCurrentVoice = 2;
  // SampleSet needs a buffer in the slot, so slot 2 is created first through SampleCurrentVoice.
  SampleCreate("Untitled", "Untitled", 6144);
  for (int s = 0; s < 128; s++)
    for (int h = 0; h < 49; h++) SampleHarmonics[2][s][h] = 200;
  SampleHarmonics[3][5][7] = 99;

  // The name is the file name without its folder and extension, with spaces kept. The full path is
  // stored, and only slot 2's harmonic levels are cleared. An empty path empties the slot again.
  SampleSet("/home/user/My Voices/Bass 1.wav", 2);
  EXPECT_EQ(SampleOk[2], 1);
  EXPECT_EQ(SampleName[2], "Bass 1");
  EXPECT_EQ(SampleFilename[2], "/home/user/My Voices/Bass 1.wav");
  for (int s = 0; s < 128; s++)
    for (int h = 0; h < 49; h++) ASSERT_EQ(SampleHarmonics[2][s][h], 0);
  EXPECT_EQ(SampleHarmonics[3][5][7], 99) << "another slot's levels";

  SampleSet("", 2);
  EXPECT_EQ(SampleOk[2], 0);
  EXPECT_EQ(SampleName[2], "");
  EXPECT_EQ(SampleFilename[2], "");
}

// A slot with no buffer is never marked as holding a voice.
TEST_F(SampleSetupTest, SetWithoutABufferLeavesTheSlotEmpty) {
  // Slot 6 was never created, so it has no buffer, and SampleSet leaves it unnamed.
  SampleSet("/tmp/Piano.wav", 6);
  EXPECT_EQ(SampleOk[6], 0);
  EXPECT_EQ(SampleName[6], "");
  EXPECT_EQ(AudioPtr[6], nullptr);
}

// A name taken from a file's "RLND" chunk names that one voice only.
TEST_F(SampleSetupTest, OverrideNameIsUsedOnce) {
  SampleCurrentVoice = 1;
  SampleCreate("Untitled", "Untitled", 6144);
  // SampleSet takes SampleOverrideFilename as the voice name and resets it to "". The next voice,
  // slot 4, therefore gets its own name "Untitled".
  SampleOverrideFilename = "ROLAND";
  SampleSet("/tmp/x/Strings.wav", 1);
  EXPECT_EQ(SampleName[1], "ROLAND");
  EXPECT_EQ(SampleFilename[1], "/tmp/x/Strings.wav");
  EXPECT_EQ(SampleOverrideFilename, "");
  SampleCurrentVoice = 4;
  SampleCreate("Untitled", "Untitled", 6144);
  EXPECT_EQ(SampleName[4], "Untitled");
}

TEST_F(SampleSetupTest, CreateMakesSilentVoicesOfEveryStandardSize) {
  // SampleCreate fills the slot in SampleCurrentVoice: a zeroed buffer at 44100 Hz with format 2.
  // It also clears that slot's harmonic levels, which is why a level is set to 255 before each
  // create.
  for (int length : {6144, 8192, 16384, 32768, 65536}) {
    SampleCurrentVoice = 5;
    SampleHarmonics[5][0][1] = 255;
    SampleCreate("Untitled", "Untitled", length);
    ASSERT_TRUE(Sample[5]) << length;
    EXPECT_EQ(Sample[5]->length, length);
    EXPECT_EQ(Sample[5]->hertz, 44100);
    EXPECT_EQ(Sample[5]->format, 2);
    EXPECT_EQ(AudioPtr[5], Sample[5]->samples);
    EXPECT_EQ(SampleOk[5], 1);
    EXPECT_EQ(SampleName[5], "Untitled");
    EXPECT_EQ(SampleHarmonics[5][0][1], 0);
    for (int i = 0; i < length; i++) ASSERT_EQ(AudioPtr[5][i], 0) << length << " at " << i;
  }
  // The last size, 65536 samples, makes 512 segments of 128.
  EXPECT_EQ(Sample[5]->length / 128, 512);
}

TEST_F(SampleSetupTest, CreateWithNoBufferLeavesTheSlotEmpty) {
  SampleCurrentVoice = 0;
  SampleCreate("Untitled", "Untitled", 6144);
  ASSERT_EQ(SampleOk[0], 1);
  // A length of 0 leaves no buffer and empties the slot, even though a voice was there before.
  SampleCreate("Untitled", "Untitled", 0);
  EXPECT_FALSE(Sample[0]);
  EXPECT_EQ(AudioPtr[0], nullptr);
  EXPECT_EQ(SampleOk[0], 0);
  EXPECT_EQ(SampleName[0], "");
}

// The channel calls a keyboard note leaves behind: cue, rate, volume, resume.
struct NoteCalls {
  // Cues and resumes are counted; rate and volume keep the last value sent, and -1 means none was
  // sent.
  int cues = 0, resumes = 0;
  float rate = -1, volume = -1;
};
// LastNote scans every channel call recorded since the last ClearChannelCalls.
NoteCalls LastNote() {
  NoteCalls n;
  for (const headless::ChannelCall& c : headless::ChannelCalls()) {
    if (c.kind == headless::ChannelCall::Cue) n.cues++;
    if (c.kind == headless::ChannelCall::Resume) n.resumes++;
    if (c.kind == headless::ChannelCall::Rate) n.rate = c.value;
    if (c.kind == headless::ChannelCall::Volume) n.volume = c.value;
  }
  return n;
}

// SamplePlaySound(sound, rate, note, volume, absolute) picks its rate three ways. With absolute 1,
// note indexes SamplePureNotes and the given rate is ignored. Otherwise a rate of 0 or more is
// used as given, and a negative rate means SampleGetNote(note) at the current octave. At volume
// 255, the channel volume equals the master volume, 0.7.
TEST_F(SampleSetupTest, PlaySoundRates) {
  SampleCurrentVoice = 0;
  SampleCreate("Untitled", "Untitled", 6144);
  TSound sound = LoadSound(Sample[0], 0);
  ASSERT_TRUE(sound);
  struct Case {
    const char* what;
    float rate;
    int note, absolute;
    float want;
  } cases[] = {
      {"absolute A3 ignores the rate given", 1.7f, 45, 1, 1.0f},
      {"absolute A4", -1.0f, 57, 1, 2.0f},
      {"absolute C0", -1.0f, 0, 1, 16.35f / 220.0f},
      {"a rate given is used", 1.5f, 3, 0, 1.5f},
      {"rate 0 given is used", 0.0f, 3, 0, 0.0f},
      {"no rate: key 14 in octave 3", -1.0f, 14, 0, 293.7f / 220.0f},
  };
  for (const Case& c : cases) {
    headless::ClearChannelCalls();
    SamplePlaySound(sound, c.rate, c.note, 255, c.absolute);
    NoteCalls n = LastNote();
    EXPECT_EQ(n.cues, 1) << c.what;
    EXPECT_EQ(n.resumes, 1) << c.what;
    EXPECT_EQ(n.rate, c.want) << c.what;
    EXPECT_FLOAT_EQ(n.volume, 0.7f) << c.what;
  }
}

TEST_F(SampleSetupTest, PlaySoundVolumeAndNotesOutsideTheTables) {
  SampleCurrentVoice = 0;
  SampleCreate("Untitled", "Untitled", 6144);
  TSound sound = LoadSound(Sample[0], 0);
  SampleMasterVolume = 0.5f;
  headless::ClearChannelCalls();
  SamplePlaySound(sound, 1.0f, 0, 51, 0);
  // Volume is volume / 255 * SampleMasterVolume: 51 / 255 * 0.5 = 0.1.
  EXPECT_FLOAT_EQ(LastNote().volume, 51.0f / 255.0f * 0.5f);

  // Notes that no table holds start nothing rather than reading past a table.
  const std::pair<int, int> outside[] = {{108, 1}, {-1, 1}, {17, 0}, {-1, 0}};
  for (auto [note, absolute] : outside) {
    headless::ClearChannelCalls();
    SamplePlaySound(sound, -1.0f, note, 255, absolute);
    EXPECT_EQ(LastNote().cues, 0) << note << " " << absolute;
  }
  headless::ClearChannelCalls();
  // A null sound also sends no channel call.
  SamplePlaySound(nullptr, 1.0f, 0, 255, 0);
  EXPECT_EQ(LastNote().cues, 0);
}

}  // namespace
