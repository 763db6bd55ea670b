// The create page: a new silent voice of each size in the current slot, then the Display page; a
// voice that cannot be made (which the title bar and standard error say), or a control that is not a
// size button, leaves the old voice alone.
#include "app/file_pages.h"
#include "engine/slot_copy.h"
#include "program_run.h"

namespace {

constexpr int CreatePage = 11;
constexpr int DisplayMainPage = 3;

class CreateVoice : public ProgramRun {
 protected:
  // Slot 2 as unsaved work: counting samples, a name and some harmonic levels.
  static void MakeOldVoice() {
    SampleCurrentVoice = 2;
    MakeVoice(2, 3000);
    SampleName[2] = "my work";
    SampleHarmonics[2][5][7] = 200;
  }
  static bool TitleShows(const std::string& text) {
    for (const auto& d : headless::DrawCalls())
      if (d.kind == headless::DrawCall::Text && d.text == text) return true;
    return false;
  }
};

struct SizeCase {
  int ref, frames;
};

TEST_F(CreateVoice, EachButtonMakesASilentUntitledVoiceAndShowsTheDisplayPage) {
  for (SizeCase c :
       {SizeCase{5, 6144}, SizeCase{1, 8192}, SizeCase{2, 16384}, SizeCase{3, 32768}, SizeCase{4, 65536}}) {
    SCOPED_TRACE(c.ref);
    if (c.ref == 5) Start(nullptr);
    Stage([c] {
      MakeOldVoice();
      GoTo(CreatePage);
      ClickControl(Find(CreatePage, c.ref));
    });
    ASSERT_EQ(SampleOk[2], 1);
    EXPECT_EQ(Sample[2]->length, c.frames);
    EXPECT_EQ(Sample[2]->hertz, 44100);
    EXPECT_EQ(Sample[2]->format, SF_MONO16LE);
    EXPECT_EQ(SampleName[2], "Untitled");
    EXPECT_EQ(SampleHarmonics[2][5][7], 0);
    int loud = 0;
    for (int i = 0; i < c.frames; i++) loud += AudioPtr[2][i] != 0;
    EXPECT_EQ(loud, 0);
    EXPECT_EQ(UICurrentPage, DisplayMainPage);
    EXPECT_TRUE(TitleShows("Sample.....Untitled"));
  }
}

TEST_F(CreateVoice, AVoiceThatCannotBeMadeLeavesTheOldVoiceAndThePage) {
  Start([] {
    MakeOldVoice();
    GoTo(CreatePage);
  });
  const TAudioSample old = Sample[2];
  headless::RefuseAudioSamples(1);
  headless::ClearDrawCalls();
  testing::internal::CaptureStderr();
  Stage([] { ClickControl(Find(CreatePage, 5)); });
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Corvane did not edit the voice: Not enough memory\n");
  EXPECT_TRUE(TitleShows("Not enough memory"));
  EXPECT_EQ(Sample[2], old);
  EXPECT_EQ(AudioPtr[2], old->samples);
  EXPECT_EQ(SampleOk[2], 1);
  EXPECT_EQ(SampleName[2], "my work");
  EXPECT_EQ(SampleHarmonics[2][5][7], 200);
  EXPECT_EQ(AudioPtr[2][2999], 2999);
  EXPECT_EQ(ShownPage(), CreatePage);
}

// Only the size buttons create; the title (display-only, never dispatched by a press) and any other
// control handed to the handler leave the voice, silent or not, as it was.
TEST_F(CreateVoice, OtherControlsNeitherCreateNorSilence) {
  Start([] {
    MakeOldVoice();
    GoTo(CreatePage);
    ClickControl(UIPageStart[CreatePage]);
  });
  EXPECT_EQ(AudioPtr[2][2999], 2999);
  PEventsFileCreate(UIPageStart[CreatePage]);
  PEventsFileCreate(-1);
  PEventsFileCreate(UIControlCount);
  EXPECT_EQ(AudioPtr[2][2999], 2999);
  EXPECT_EQ(SampleName[2], "my work");
  EXPECT_EQ(ShownPage(), CreatePage);
}

}  // namespace
