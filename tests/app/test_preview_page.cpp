// The preview page and the note keys: the voice, the segment loop and the tuned buttons, and notes
// recorded into the pattern at the grid cursor.
#include <sys/stat.h>

#include <vector>

#include "app/preview_page.h"
#include "engine/song.h"
#include "program_run.h"

namespace {

constexpr int PreviewPage = 6;

class Preview : public ProgramRun {
 protected:
  // Queues a press on the preview button `ref` at `fraction` of its width.
  static void Press(int ref, float fraction) {
    const TControl& c = UIPageData[Find(PreviewPage, ref)];
    Click(c.X + static_cast<int>(fraction * c.Width), c.Y + c.Height / 2);
  }
  static std::vector<int> CueFrames() {
    std::vector<int> f;
    for (const auto& c : headless::ChannelCalls())
      if (c.kind == headless::ChannelCall::Cue) f.push_back(c.sampleFrames);
    return f;
  }
};

TEST_F(Preview, PlayVoicePlaysNoteZeroOfTheOctave) {
  Start([] {
    MakeVoice(0, 5000);
    GoTo(PreviewPage);
    Press(1, 0.5f);
  });
  ASSERT_EQ(Rates().size(), 1u);
  EXPECT_FLOAT_EQ(Rates()[0], SampleGetNote(0));
  EXPECT_EQ(CueFrames(), std::vector<int>{5000});
}

TEST_F(Preview, SegmentLoopHoldsTheSegmentEightTimesAndPlaysAtHalfRate) {
  Start([] {
    MakeVoice(0, 1000);
    UICurrentSegment = 6;  // samples 768..895
    GoTo(PreviewPage);
    Press(3, 0.5f);
  });
  ASSERT_EQ(Rates().size(), 1u);
  EXPECT_FLOAT_EQ(Rates()[0], 0.5f);
  EXPECT_EQ(CueFrames(), std::vector<int>{1024});
  for (int k = 0; k < 8; k++) {
    EXPECT_EQ(SegmentPtr[128 * k], 768);
    EXPECT_EQ(SegmentPtr[128 * k + 127], 895);
  }
}

// The segment loop is filled again for the next segment while the last one still sounds: that one
// plays on as it started.
TEST_F(Preview, ASegmentStillSoundingIsNotChangedByTheNextOne) {
  Start([] {
    MakeVoice(0, 1000);
    UICurrentSegment = 1;  // words 128..255
    GoTo(PreviewPage);
    Press(3, 0.5f);
  });
  // At half rate output frame 2j plays loop frame j: the first 128 frames of the loop are mixed.
  headless::MixFrames(256);
  Stage([] {
    UICurrentSegment = 5;  // words 640..767
    Press(3, 0.5f);
  });
  const std::vector<int16_t> mix = headless::MixFrames(256);
  for (int j = 0; j < 128; j++) ASSERT_EQ(mix[4 * j], (128 + j) + (640 + j)) << j;
  EXPECT_EQ(SegmentPtr, SampleSegment->samples);
  EXPECT_EQ(SegmentPtr[0], 640);
}

TEST_F(Preview, SegmentPastTheVoiceEndPlaysNothing) {
  Start([] {
    MakeVoice(0, 1000);
    UICurrentSegment = 7;  // would need samples up to 1023
    GoTo(PreviewPage);
    Press(3, 0.5f);
    Press(4, 0.5f);
  });
  EXPECT_EQ(Cues(), 0);
  EXPECT_EQ(PEventsLoadSegment(), 0);
}

// Segments are counted in frames: a stereo voice of 1000 frames holds 2000 words but no segment 7.
TEST_F(Preview, StereoVoiceSegmentsEndAtItsFrames) {
  Start([] {
    Sample[0] = CreateAudioSample(1000, 44100, SF_STEREO16LE);
    AudioPtr[0] = Sample[0]->samples;
    SampleOk[0] = 1;
  });
  for (auto [segment, loaded] : {std::pair{6, 1}, std::pair{7, 0}, std::pair{15, 0}}) {
    UICurrentSegment = segment;
    EXPECT_EQ(PEventsLoadSegment(), loaded) << segment;
  }
}

struct TunedCase {
  int ref;
  float fraction;
  float rate;  // 0: no sound
};

class Tuned : public Preview, public ::testing::WithParamInterface<TunedCase> {};

TEST_P(Tuned, RateFollowsThePressAcrossTheButton) {
  const TunedCase& t = GetParam();
  Start([&] {
    MakeVoice(0, 2000);
    GoTo(PreviewPage);
    Press(t.ref, t.fraction);
  });
  if (t.rate == 0) {
    EXPECT_EQ(Cues(), 0);  // rate 0 is silence: no channel is started for it
  } else {
    ASSERT_EQ(Rates().size(), 1u);
    EXPECT_NEAR(Rates()[0], t.rate, 4.0f / UIPageData[Find(PreviewPage, t.ref)].Width);
    EXPECT_EQ(CueFrames(), std::vector<int>{t.ref == 2 ? 2000 : 1024});
  }
}

INSTANTIATE_TEST_SUITE_P(Buttons, Tuned,
                         ::testing::Values(TunedCase{2, 0.0f, 0}, TunedCase{2, 0.5f, 2.0f}, TunedCase{2, 1.0f, 4.0f},
                                           TunedCase{4, 0.0f, 0}, TunedCase{4, 0.25f, 1.0f}, TunedCase{4, 1.0f, 4.0f}));

TEST_F(Preview, DragAcrossATuningButtonStartsASoundPerMove) {
  Start([] {
    MakeVoice(0, 2000);
    GoTo(PreviewPage);
    const TControl& c = UIPageData[Find(PreviewPage, 2)];
    const int y = c.Y + c.Height / 2;
    headless::PushMouseDown(c.X + c.Width / 4, y);
    headless::PushMouseMove(c.X + c.Width / 2, y);
    headless::PushMouseMove(c.X + 3 * c.Width / 4, y);
    headless::PushMouseUp(c.X + 3 * c.Width / 4, y);
    // The plain buttons do not follow a drag.
    const TControl& p = UIPageData[Find(PreviewPage, 1)];
    headless::PushMouseDown(p.X - 5, p.Y - 5);
    headless::PushMouseMove(p.X + p.Width / 2, p.Y + p.Height / 2);
    headless::PushMouseUp(p.X + p.Width / 2, p.Y + p.Height / 2);
  });
  std::vector<float> r = Rates();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_LT(r[0], r[1]);
  EXPECT_LT(r[1], r[2]);
}

TEST_F(Preview, WithoutAVoiceNothingPlays) {
  Start([] {
    GoTo(PreviewPage);
    for (int ref = 1; ref <= 4; ref++) Press(ref, 0.5f);
  });
  EXPECT_EQ(Cues(), 0);
}

// Note keys on the open page preview the file selected in its list; elsewhere the current voice.
TEST_F(Preview, NoteKeysOnTheOpenPagePlayTheSelectedFile) {
  const std::string wavs = folder_ + "/wavs";
  ASSERT_EQ(mkdir(wavs.c_str(), 0700), 0);
  const std::string wav = wavs + "/three.wav";
  {
    const int frames = 3000;
    FILE* f = fopen(wav.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    auto u32 = [&](uint32_t v) { fwrite(&v, 4, 1, f); };
    auto u16 = [&](uint16_t v) { fwrite(&v, 2, 1, f); };
    fwrite("RIFF", 1, 4, f);
    u32(36 + 2 * frames);
    fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);
    u16(1);
    u32(44100);
    u32(88200);
    u16(2);
    u16(16);
    fwrite("data", 1, 4, f);
    u32(2 * frames);
    for (int i = 0; i < frames; i++) u16(static_cast<uint16_t>(i));
    fclose(f);
  }
  // The open page's list shows the folder and selects its first entry.
  Start(
      [&] {
        MakeVoice(0, 5000);
        GoTo(5);
        Key(90);
        GoTo(PreviewPage);
        Key(90);
      },
      1, "[Folders]\r\nCurrent=\"" + wavs + "\"\r\n");
  EXPECT_EQ(SampleFile, wav);
  EXPECT_EQ(CueFrames(), (std::vector<int>{3000, 5000}));
}

// ---- note entry on the pattern page --------------------------------------------------------------

struct EntryCase {
  const char* name;
  int step, notes;
  std::vector<int> steps;  // where the notes land, in order
  int cursor;              // the cursor afterwards
};
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class NoteEntry : public ProgramRun, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(NoteEntry, NotesLandAtTheCursorWhichAdvancesAndWraps) {
  const EntryCase& c = GetParam();
  int grid = -1;
  Start([&] {
    MakeVoice(0, 2000);
    grid = Find(14, 120);
    UIPageData[grid].n_Min = 4;  // 16 steps shown
    UIPageData[grid].n_Max = 4;
    UIPageData[grid].thumbY = 3;
    SongStep = c.step;
    SampleVolume = 180;
    SamplePan = 25;
    GoTo(14);
    for (int i = 0; i < c.notes; i++) Key(90);  // Z: the C of the octave
  });
  const int note = 12 * SampleOctave;
  for (int s : c.steps) {
    EXPECT_EQ(SongNote[SongPattern][3][s], note) << s;
    EXPECT_EQ(SongVolume[SongPattern][3][s], 180) << s;
    EXPECT_EQ(SongPan[SongPattern][3][s], 25) << s;
  }
  int filled = 0;
  for (int s = 0; s < 64; s++) filled += SongNote[SongPattern][3][s] != 255 ? 1 : 0;
  EXPECT_EQ(filled, static_cast<int>(c.steps.size()));
  EXPECT_EQ(UIPageData[grid].thumbX, c.cursor);
  EXPECT_EQ(UIPageData[grid + 18].n_Pos, note);
}

INSTANTIATE_TEST_SUITE_P(Steps, NoteEntry,
                         ::testing::Values(EntryCase{"Step1", 1, 3, {0, 1, 2}, 3},
                                           EntryCase{"Step4WrapsAfterTheFourth", 4, 4, {0, 4, 8, 12}, 0},
                                           EntryCase{"Step3SixthNoteAt15WrapsTo0", 3, 6, {0, 3, 6, 9, 12, 15}, 0}));

// The pattern was shortened while the cursor stood beyond its new end: entry starts at the first step.
TEST_F(ProgramRun, NoteEntryAfterThePatternShrankStaysInsideIt) {
  int grid = -1;
  Start([&] {
    grid = Find(14, 120);
    UIPageData[grid].n_Min = 4;
    UIPageData[grid].n_Max = 2;  // 8 steps shown
    UIPageData[grid].thumbX = 12;
    GoTo(14);
    Key(90);
  });
  EXPECT_EQ(SongNote[SongPattern][UIPageData[grid].thumbY][0], 12 * SampleOctave);
  EXPECT_EQ(SongNote[SongPattern][UIPageData[grid].thumbY][12], 255);
  EXPECT_EQ(UIPageData[grid].thumbX, 1);
}

}  // namespace
