// Keys and clicks that find no memory for what they ask: a note that gets no sound or channel does
// not sound, whatever asked for it; a key or click whose handling runs out of memory on its way stops
// there; a buffer the size of a voice is not taken from the room the memory reserve keeps. Either way the program goes
// on, and the title bar ("Not enough memory") and one line on standard error say what was not done; the next key or
// press takes the message away.
#include <vector>

#include "app/page_switching.h"
#include "common/memory_reserve.h"
#include "song_run.h"
#include "voice_pages.h"

namespace {

constexpr int KeyN = 78;
constexpr int KeyF2 = 113;
constexpr int KeyF3 = 114;

// Whether the title bar's top line shows `text`.
bool TitleShows(const std::string& text) {
  for (const auto& d : headless::DrawCalls())
    if (d.kind == headless::DrawCall::Text && d.text == text && d.y == 1) return true;
  return false;
}

class OutOfMemory : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    headless::ResetAudio();
  }
  void TearDown() override {
    headless::ResetAudio();
    headless::FailFlips(0);
    ProgramRun::TearDown();
  }
  // Runs `script` in a stage of its own with `refuse` in force; what it wrote on standard error.
  static std::string Refused(const std::function<void()>& refuse, const std::function<void()>& script) {
    headless::ClearDrawCalls();
    headless::ClearChannelCalls();
    refuse();
    testing::internal::CaptureStderr();
    Stage(script);
    headless::ResetAudio();
    headless::FailFlips(0);
    return testing::internal::GetCapturedStderr();
  }
  // The white key of the bottom keyboard's first octave.
  static void BottomKey() { Click(10, UIRowStart + 2 * UIRowHeight - 5); }
};

struct NoteCase {
  const char* name;
  void (*refuse)();
  bool bottomKeyboard;  // a press on the bottom keyboard, else the note key N
};

// However the note is asked for and whichever part of it finds no memory, it does not sound, is not
// taken as the last note played, and is said; the same note asked for again with memory sounds.
TEST_F(OutOfMemory, ANoteWithoutMemoryDoesNotSoundAndSaysSo) {
  const NoteCase cases[] = {
      {"key, no sound", [] { headless::RefuseSounds(1); }, false},
      {"key, no channel", [] { headless::RefuseChannels(1); }, false},
      {"click, no sound", [] { headless::RefuseSounds(1); }, true},
      {"click, no channel", [] { headless::RefuseChannels(1); }, true},
  };
  for (const NoteCase& c : cases) {
    SCOPED_TRACE(c.name);
    Start([&] {
      MakeVoice(0, 44100);
      UIMenuShown = 0;
      if (c.bottomKeyboard) Click(100, 50);  // the bottom band shows the keyboard
    });
    SampleNote = -1;
    auto note = [&] { c.bottomKeyboard ? BottomKey() : Key(KeyN); };
    EXPECT_EQ(Refused(c.refuse, note), "Corvane did not play the note: Not enough memory\n");
    EXPECT_EQ(Cues(), 0);
    EXPECT_EQ(headless::PlayingChannels(), 0);
    EXPECT_EQ(SampleNote, -1);
    EXPECT_TRUE(TitleShows("Not enough memory"));

    headless::ClearDrawCalls();
    testing::internal::CaptureStderr();
    Stage(note);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(headless::PlayingChannels(), 1);
    EXPECT_NE(SampleNote, -1);
    EXPECT_FALSE(TitleShows("Not enough memory"));
    Finish();
  }
}

// A key or click that runs out of memory on its way (here: when it presents the page it drew) ends
// neither the program nor the loop: the title bar and standard error say so, and the next key works.
TEST_F(OutOfMemory, AKeyOrClickThatRunsOutOfMemoryOnItsWayIsSaidAndTheProgramGoesOn) {
  struct Case {
    const char* name;
    void (*input)();
    const char* said;
  } cases[] = {
      {"key", [] { Key(KeyF2); }, "Corvane did not finish the key press: Not enough memory\n"},
      {"click", [] { Click(100, 50); }, "Corvane did not finish the click: Not enough memory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start([] { MakeVoice(0, 1000); });
    EXPECT_EQ(Refused([] { headless::FailFlips(1); }, c.input), c.said);
    EXPECT_TRUE(TitleShows("Not enough memory"));

    headless::ClearDrawCalls();
    testing::internal::CaptureStderr();
    Stage([] { Key(KeyF3); });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(UICurrentPage, 2);
    EXPECT_FALSE(TitleShows("Not enough memory"));
    Finish();
  }
}

// The room the address-space limit leaves beside everything but the reserve: plenty to draw in, but
// none to spare beside the reserve, which then stays away once it has gone.
constexpr long long kNothingToSpare = platform_internal::kMemoryReserveBytes + platform_internal::kMemorySpareRoom - 1;

// Whatever an event finds no memory for, the reserve is gone by the end of it, so the frame that says
// so has room; so it is when the room left runs low, before anything fails, and then nothing is said.
// It stays away while the room has nothing to spare beside it, and comes back at the first event once
// it has.
TEST_F(OutOfMemory, WhateverRunsShortTheReserveGoesAndComesBackOnlyWithRoomToSpare) {
  struct Case {
    const char* name;
    void (*setup)();
    void (*refuse)();
    void (*input)();
    const char* said;
  } cases[] = {
      {"a note without a sound", nullptr, [] { headless::RefuseSounds(1); }, [] { Key(KeyN); },
       "Corvane did not play the note: Not enough memory\n"},
      {"a key whose frame finds no memory", nullptr, [] { headless::FailFlips(1); }, [] { Key(KeyF2); },
       "Corvane did not finish the key press: Not enough memory\n"},
      {"a new voice without memory", [] { GoTo(CreatePage); }, [] { headless::RefuseAudioSamples(1); },
       [] { ClickControl(Find(CreatePage, 5)); }, "Corvane did not edit the voice: Not enough memory\n"},
      {"Play without a timer", [] { GoTo(PatternPage); }, [] { headless::RefuseTimers(1); },
       [] { ClickControl(Find(PatternPage, 121)); }, "Corvane did not start playing: Not enough memory\n"},
      {"the room running low", nullptr,
       [] { headless::SetAddressRoom(platform_internal::kMemoryReserveBytes + platform_internal::kMemoryLowRoom - 1); },
       [] { Key(KeyF2); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start([&] {
      MakeVoice(0, 1000);
      if (c.setup) c.setup();
    });
    headless::SetAddressRoom(kNothingToSpare);
    ASSERT_TRUE(MemoryReserveHeld());
    EXPECT_EQ(Refused(c.refuse, c.input), c.said);
    EXPECT_FALSE(MemoryReserveHeld());

    headless::SetAddressRoom(kNothingToSpare);
    Stage([] { Key(KeyF3); });
    EXPECT_FALSE(MemoryReserveHeld());
    headless::SetAddressRoom(kNothingToSpare + 1);
    Stage([] { Key(KeyF3); });
    EXPECT_TRUE(MemoryReserveHeld());
    headless::SetAddressRoom(-1);
    Finish();
  }
}

class HeldLimit : public VoicePages {
 protected:
  void TearDown() override {
    headless::SetAddressRoom(-1);
    VoicePages::TearDown();
  }
};

// Under a limit held where it is (the room beside everything else the program maps is the reserve's
// own), a voice of 6 MB: what would take a buffer of its size (a copy of it onto its end, a loop of all
// of it) changes nothing and is said; the room is the reserve's, left for the frame that says so. With
// room, the same press does it.
TEST_F(HeldLimit, ABufferOfTheVoicesSizeIsNotTakenFromTheReservesRoom) {
  constexpr int kFrames = 3 * 1024 * 1024;
  const struct {
    const char* name;
    int page, ref;
    const char* said;
  } cases[] = {
      {"Copy", VoiceToolsPage, 81, "Corvane did not edit the voice: Not enough memory\n"},
      {"Start Loop", VoiceLoopPage, 30, "Corvane did not play the loop: Not enough memory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.page, kFrames);
    Select(c.page, 0, kFrames - 1);
    headless::ClearDrawCalls();
    headless::SetAddressRoom(platform_internal::kMemoryReserveBytes);
    testing::internal::CaptureStderr();
    Do(c.page, c.ref);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
    EXPECT_TRUE(TitleShows("Not enough memory"));
    EXPECT_EQ(Length(), kFrames);
    EXPECT_EQ(Samples(0, kFrames - 2, 2),
              (std::vector<int>{static_cast<int16_t>(kFrames - 2), static_cast<int16_t>(kFrames - 1)}));
    EXPECT_FALSE(SampleLoop);
    EXPECT_EQ(UILoopActive, 0);

    headless::SetAddressRoom(-1);
    Do(c.page, c.ref);
    EXPECT_EQ(Length(), c.page == VoiceToolsPage ? 2 * kFrames : kFrames);
    EXPECT_EQ(UILoopActive, c.page == VoiceLoopPage ? 1 : 0);
    ResetLoop();
  }
}

class StepsOutOfMemory : public SongRun {};

// A pattern playing on while memory stays short: its steps do not sound, and standard error says so
// once, not at every step, while the title bar says it; with memory back the steps sound again.
TEST_F(StepsOutOfMemory, StepsWithoutMemoryAreSaidOnceWhileTheTitleBarSaysIt) {
  Open(PatternPage);
  FillTrack(SongPattern, 0, 16);
  FillTrack(SongPattern, 1, 16);
  Press(PatternPage, 121);  // "Play"
  ASSERT_EQ(SongPlaying, 1);
  ClearCalls();
  headless::ClearDrawCalls();
  headless::RefuseSounds(1000);
  testing::internal::CaptureStderr();
  Run(4);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Corvane did not play the step: Not enough memory\n");
  EXPECT_EQ(Cues(), 0);
  EXPECT_TRUE(TitleShows("Not enough memory"));

  headless::RefuseSounds(0);
  Run(2);
  EXPECT_GE(Cues(), 2);
}

// Playing that cannot start (no memory for the sequencer's timer, or its thread) shows as stopped and
// is said, on each page that plays and when a new tempo restarts it; with memory back it plays.
TEST_F(StepsOutOfMemory, PlayingThatCannotStartShowsStoppedAndSaysSo) {
  struct Case {
    int page;
    std::vector<int> stopped, playing;  // the transport buttons' Selected flags, "Play" first
    bool tempo;                         // the page has a tempo fader
  } cases[] = {
      {PatternPage, {0, 1}, {1, 0}, true},
      {SequencePage, {0, 0, 1}, {1, 0, 0}, true},
      {SongPage, {0, 0, 1}, {1, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    Open(c.page);
    headless::ClearDrawCalls();
    headless::RefuseTimers(1);
    testing::internal::CaptureStderr();
    Press(c.page, 121);  // "Play"
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Corvane did not start playing: Not enough memory\n");
    EXPECT_EQ(SongPlaying, 0);
    EXPECT_EQ(headless::ActiveTimers(), 0);
    EXPECT_EQ(Transport(c.page), c.stopped);
    EXPECT_TRUE(TitleShows("Not enough memory"));

    Press(c.page, 121);
    EXPECT_NE(SongPlaying, 0);
    EXPECT_EQ(headless::ActiveTimers(), 1);
    EXPECT_EQ(Transport(c.page), c.playing);
    if (c.tempo) {
      headless::RefuseTimers(1);
      testing::internal::CaptureStderr();
      Stage([&] { Set(c.page, 151, SongBpm + 1); });
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "Corvane did not start playing: Not enough memory\n");
      EXPECT_EQ(SongPlaying, 0);
      EXPECT_EQ(Transport(c.page), c.stopped);
    }
    StopSong();
    Finish();
  }
}

}  // namespace
