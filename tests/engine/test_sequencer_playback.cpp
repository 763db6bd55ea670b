// Sequencer playback through the headless backend: the step timer, the gains and pans every sounding cell
// gets from the mixer, mutes, solo, pattern lengths, meters, and keyboard notes on a pattern track.
#include <gtest/gtest.h>

#include <map>

#include "engine/sample.h"
#include "engine/song.h"
#include "headless.h"

namespace {

// What one platform channel was told, gathered from the recorded channel calls.
struct Sounded {
  // The defaults stand for "not told": rate 1, volume 1 and pan 0, and the flags record whether
  // volume or pan was ever sent.
  float rate = 1, volume = 1, pan = 0;
  bool volumeSet = false, panSet = false, resumed = false;
  int frames = 0;
};

// Calls are grouped by channel number, a later call overwriting an earlier one of the same kind.
// The map's size is the number of channels touched.
std::map<int, Sounded> Channels() {
  std::map<int, Sounded> out;
  for (const auto& c : headless::ChannelCalls()) {
    Sounded& s = out[c.channel];
    switch (c.kind) {
      case headless::ChannelCall::Cue: s.frames = c.sampleFrames; break;
      case headless::ChannelCall::Rate: s.rate = c.value; break;
      case headless::ChannelCall::Volume:
        s.volume = c.value;
        s.volumeSet = true;
        break;
      case headless::ChannelCall::Pan:
        s.pan = c.value;
        s.panSet = true;
        break;
      case headless::ChannelCall::Resume: s.resumed = true; break;
      default: break;
    }
  }
  return out;
}

class PlaybackTest : public ::testing::Test {
 protected:
  // The backend is reset before the song and sample tables are built. Channel calls are cleared
  // last, so the four voice creations are not counted.
  void SetUp() override {
    headless::Reset();
    SongModuleInit();
    SampleSetup();
    SongSetup();
    // Slots 0..3 hold voices of distinct lengths so a channel tells which slot it plays.
    for (int v = 0; v < 4; ++v) {
      SampleCurrentVoice = v;
      // The lengths are 6144, 6272, 6400 and 6528, so a Cue's frame count tells which slot
      // sounded.
      SampleCreate("Untitled", "Untitled", 6144 + 128 * v);
    }
    SampleCurrentVoice = 0;
    SampleOctave = 3;
    SongPattern = 0;
    SongTimer = nullptr;
    headless::ClearChannelCalls();
  }
};

// There are bpm / 15 ticks per second. At 120 BPM the period is 125 ms, giving 8 ticks after 1001
// ms and 7 after 999 ms. At 130 BPM it is about 115.4 ms, giving 26 ticks after 3001 ms and 25
// after 2999 ms. At 60 BPM it is 250 ms, giving 4 ticks after 1001 ms.
TEST_F(PlaybackTest, TimerRunsAtBpmOverFifteenAndIsReplacedOnRestart) {
  struct Case {
    int bpm, ms;
    size_t ticks;
  } cases[] = {{120, 1001, 8}, {120, 999, 7}, {130, 3001, 26}, {130, 2999, 25}, {60, 1001, 4}};
  for (const Case& c : cases) {
    headless::Reset();
    SongTimer = nullptr;
    SongBpm = c.bpm;
    SongStart(1);
    SongStart(2);  // a restart must not leave the first timer ticking too
    EXPECT_EQ(headless::ActiveTimers(), 1) << c.bpm;
    EXPECT_EQ(SongPlaying, 2);
    headless::AdvanceClock(c.ms);
    EXPECT_EQ(headless::PendingEvents(), c.ticks) << c.bpm << " BPM after " << c.ms << " ms";
  }
  SongChannelVolume[1][2] = 0.5f;
  SongMasterVolume = 0.5f;
  // StopSong removes the timer and zeroes the channel meters but leaves the master meter.
  StopSong();
  EXPECT_EQ(headless::ActiveTimers(), 0);
  EXPECT_EQ(SongPlaying, 0);
  EXPECT_EQ(SongChannelVolume[1][2], 0.0f);
  EXPECT_EQ(SongMasterVolume, 0.5f);  // the master meter falls on later ticks
  StopSong();                         // stopping twice is harmless
  // After a stop, a start creates exactly one timer again.
  SongStart(4);
  EXPECT_EQ(headless::ActiveTimers(), 1);
}

// One cell in lane 0 (pattern 0) or lane 1 (pattern 1) of sequence 0, position 0, step 0, track 3.
struct CellCase {
  const char* what;
  int lane;
  uint8_t volume;
  int cellPan;
  float fader, panOffset, audibility;
  bool muted;
  int voice;  // slot the track plays; 6 is empty
  // expected
  bool sounds;
  float volumeOut, panOut, meter, masterMeter;
};

TEST_F(PlaybackTest, SequenceCellsThroughTheMixer) {
  // The meter is volume / 255 * fader / 100, and the master meter is the meter times the master
  // 0.7. The channel volume is the master meter times the audibility. For 255 at fader 70: 0.7,
  // then 0.49. For 51 at fader 50: 0.1, then 0.07. Pan is (cellPan + truncated offset) / 100,
  // clamped to [-1, 1]: 80 + 50 gives 1.0, and 10 + 0.9 gives 0.1. At audibility 0, the cell is
  // still cued and metered but at volume 0. A mute or an empty slot gives no channel and leaves
  // the meters at 0.
  const CellCase cases[] = {
      {"full cell at fader 70, master 0.7", 0, 255, 0, 70, 0, 1, false, 1, true, 0.49f, 0, 0.70f, 0.49f},
      {"pan clamped to the right", 0, 255, 80, 70, 50, 1, false, 1, true, 0.49f, 1.0f, 0.70f, 0.49f},
      {"pan clamped to the left", 1, 255, -80, 70, -50, 1, false, 2, true, 0.49f, -1.0f, 0.70f, 0.49f},
      {"pan offset truncated", 1, 255, 10, 70, 0.9f, 1, false, 2, true, 0.49f, 0.1f, 0.70f, 0.49f},
      {"half volume at fader 50", 1, 51, -30, 50, 0, 1, false, 3, true, 0.07f, -0.3f, 0.10f, 0.07f},
      {"soloed away: silent but metered", 0, 255, 0, 70, 0, 0, false, 1, true, 0.0f, 0, 0.70f, 0.49f},
      {"muted placement", 0, 255, 0, 70, 0, 1, true, 1, false, 0, 0, 0, 0},
      {"empty voice slot", 0, 255, 0, 70, 0, 1, false, 6, false, 0, 0, 0, 0},
  };
  for (const CellCase& c : cases) {
    SCOPED_TRACE(c.what);
    SongSetup();
    headless::ClearChannelCalls();
    SongMasterVolume = 0;
    const int p = c.lane, t = 3;
    // Lane c.lane of sequence 0, position 0 plays pattern p. The lane index also selects the mixer
    // row read from the SongChannelMaster arrays.
    SongSequencePosition[0][0][c.lane] = static_cast<uint8_t>(p);
    SongSequenceMute[0][0][c.lane][t] = c.muted ? 1 : 0;
    SongVoice[p][t] = static_cast<uint8_t>(c.voice);
    SongSetNote(p, t, 0, 57, c.volume, c.cellPan);
    SongChannelMasterVolume[c.lane][t] = c.fader;
    SongChannelMasterPan[c.lane][t] = c.panOffset;
    SongChannelMasterSoloMute[c.lane][t] = c.audibility;

    SongPlayVoices(0, 0, 0);

    auto channels = Channels();
    ASSERT_EQ(channels.size(), c.sounds ? 1u : 0u);
    EXPECT_NEAR(SongChannelVolume[c.lane][t], c.meter, 1e-5f);
    EXPECT_NEAR(SongMasterVolume, c.masterMeter, 1e-5f);
    if (!c.sounds) continue;
    const Sounded& s = channels.begin()->second;
    EXPECT_EQ(s.frames, 6144 + 128 * c.voice);
    EXPECT_FLOAT_EQ(s.rate, 2.0f);  // A4 through the identity key maps
    EXPECT_NEAR(s.volume, c.volumeOut, 1e-5f);
    EXPECT_NEAR(s.pan, c.panOut, 1e-6f);
    EXPECT_TRUE(s.resumed);
    // The stored channel pan is the raw cell pan, before the offset and the clamp.
    EXPECT_EQ(SongChannelPan[c.lane][t], static_cast<float>(c.cellPan));
  }
}

TEST_F(PlaybackTest, ShorterPatternFallsSilentPastItsEnd) {
  // Pattern 1 gets 12 steps from this value, against pattern 0's 16. Steps 12 to 15 therefore
  // sound only lane 0.
  SongNotes[1] = 3;  // 12 steps beside pattern 0's 16
  SongSequencePosition[0][0][0] = 0;
  SongSequencePosition[0][0][2] = 1;
  for (int s = 0; s < 16; ++s) {
    SongSetNote(0, 0, s, 45, 255, 0);
    SongSetNote(1, 2, s, 45, 255, 0);
  }
  for (int s = 0; s < 16; ++s) {
    headless::ClearChannelCalls();
    SongPlayVoices(0, 0, s);
    EXPECT_EQ(Channels().size(), s < 12 ? 2u : 1u) << "step " << s;
  }
}

TEST_F(PlaybackTest, KeyMapsChooseSlotAndPitch) {
  SongSequencePosition[0][0][0] = 0;
  SongVoice[0][0] = 2;
  SongSetNote(0, 0, 0, 40, 255, 0);
  // The routing takes two lookups. Track voice 2 at note 40 goes to slot SampleChannelVoice[2][40]
  // = 3, and its pitch comes from SampleChannelNote[3][40] = 45 (A3, rate 1.0), indexed by the
  // routed slot.
  SampleChannelVoice[2][40] = 3;
  SampleChannelNote[3][40] = 45;
  SongPlayVoices(0, 0, 0);
  auto channels = Channels();
  ASSERT_EQ(channels.size(), 1u);
  EXPECT_EQ(channels.begin()->second.frames, 6144 + 128 * 3);
  EXPECT_FLOAT_EQ(channels.begin()->second.rate, 1.0f);
}

// The mixer bank is the pattern mod 4, so pattern 5 uses bank 1 and pattern 15 uses bank 3. Track
// 4 at fader 20 sounds at 0.2 * 0.7, while track 6 keeps fader 70 and meters 0.7.
TEST_F(PlaybackTest, PatternPlaybackUsesBankOfPatternModFour) {
  struct Case {
    int pattern, bank;
  } cases[] = {{0, 0}, {3, 3}, {5, 1}, {15, 3}};
  for (const Case& c : cases) {
    SongSetup();
    headless::ClearChannelCalls();
    SongChannelMasterVolume[c.bank][4] = 20;
    SongVoice[c.pattern][4] = 1;
    SongVoice[c.pattern][6] = 1;
    SongSetNote(c.pattern, 4, 7, 45, 255, 0);
    SongSetNote(c.pattern, 6, 7, 45, 255, 0);  // its strip keeps fader 70
    PatternPlayVoices(c.pattern, 7);
    auto channels = Channels();
    ASSERT_EQ(channels.size(), 2u) << c.pattern;
    EXPECT_NEAR(channels.begin()->second.volume, 0.2f * 0.7f, 1e-6f) << c.pattern;
    EXPECT_NEAR(SongChannelVolume[c.bank][4], 0.2f, 1e-6f) << c.pattern;
    EXPECT_NEAR(SongChannelVolume[c.bank][6], 0.7f, 1e-6f) << c.pattern;
  }
  headless::ClearChannelCalls();
  // Pattern 255, step 64 and pattern -1 are out of range, so none sends a channel call.
  PatternPlayVoices(255, 0);
  PatternPlayVoices(0, 64);
  PatternPlayVoices(-1, 0);
  EXPECT_TRUE(headless::ChannelCalls().empty());
}

TEST_F(PlaybackTest, MetersRiseToTheLoudestAndFallByPointThreePerTick) {
  // The arguments are volume, meter, pan, lane and track. The meters keep the larger value, while
  // the pan always takes the latest.
  SongChannelVolumeSet(0.49f, 0.7f, 20, 1, 2);
  SongChannelVolumeSet(0.2f, 0.3f, -40, 1, 2);  // quieter note: meters keep the peak, pan follows
  EXPECT_FLOAT_EQ(SongChannelVolume[1][2], 0.7f);
  EXPECT_FLOAT_EQ(SongMasterVolume, 0.49f);
  EXPECT_EQ(SongChannelPan[1][2], -40.0f);

  SongChannelVolume[0][0] = 1.0f;
  SongMasterVolume = 1.0f;
  const float after[] = {0.7f, 0.4f, 0.1f, 0.0f, 0.0f};
  for (float want : after) {
    // Each update lowers every meter by 0.3, stopping at 0: 1.0, 0.7, 0.4, 0.1, 0.0, 0.0.
    SongChannelVolumeUpdate();
    EXPECT_NEAR(SongChannelVolume[0][0], want, 1e-6f);
    EXPECT_NEAR(SongMasterVolume, want, 1e-6f);
    EXPECT_GE(SongChannelVolume[1][2], 0.0f);
  }
}

TEST_F(PlaybackTest, KeyboardNoteOnAPatternTrack) {
  SongPattern = 1;
  SongVoice[1][4] = 2;
  SampleChannelVoice[2][36] = 3;  // track voice 2, C3 routed to slot 3 at the pitch of A3
  SampleChannelNote[3][36] = 45;
  SampleOctave = 3;
  // Key 0 at octave 3 is note 36. The track's voice 2 routes it to slot 3 at note 45, which is
  // rate 1.0. A keyboard note sends no volume or pan and leaves the meters alone.
  SongPlayVoice(4, 0, 0);
  auto channels = Channels();
  ASSERT_EQ(channels.size(), 1u);
  const Sounded& s = channels.begin()->second;
  EXPECT_EQ(s.frames, 6144 + 128 * 3);
  EXPECT_FLOAT_EQ(s.rate, 1.0f);
  EXPECT_FALSE(s.volumeSet);  // full channel volume, no mixer
  EXPECT_FALSE(s.panSet);
  EXPECT_TRUE(s.resumed);
  EXPECT_EQ(SampleNote, 0);
  for (float m : SongChannelVolume[1]) EXPECT_EQ(m, 0.0f);

  // SampleNote records the note within its octave: absolute 57 gives 57 mod 12 = 9.
  SongPlayVoice(4, 57, 1);
  EXPECT_EQ(SampleNote, 9);
}

TEST_F(PlaybackTest, KeyboardNotesOffTheTableAreIgnored) {
  // The last keyboard note is recorded before the table is consulted, as for notes that sound.
  struct Case {
    int note, absolute, octave, lastNote;
  } cases[] = {{-1, 0, 3, -1}, {-1, 1, 3, -1}, {108, 1, 3, 0}, {300, 1, 3, 0}, {12, 0, 8, 12}, {16, 0, 8, 16}};
  for (const Case& c : cases) {
    SampleNote = 5;
    SampleOctave = c.octave;
    SongPlayVoice(0, c.note, c.absolute);
    EXPECT_TRUE(headless::ChannelCalls().empty()) << c.note;
    EXPECT_EQ(SampleNote, c.lastNote) << c.note;
  }
  SampleOctave = 3;
  // Track 8 sounds nothing, and track 0 key 0 then sounds one channel.
  SongPlayVoice(8, 0, 0);  // no such track
  SongPlayVoice(0, 0, 0);
  EXPECT_EQ(Channels().size(), 1u);
  // An empty slot sounds nothing.
  SongVoice[0][1] = 7;
  headless::ClearChannelCalls();
  SongPlayVoice(1, 0, 0);
  EXPECT_TRUE(headless::ChannelCalls().empty());
}

TEST_F(PlaybackTest, SetNoteStoresTheCell) {
  // The note is stored as one byte, so 300 becomes 300 & 255 = 44. Volume and pan are stored as
  // given.
  SongSetNote(2, 3, 63, 300, 100, -45);
  EXPECT_EQ(SongNote[2][3][63], 300 & 255);
  EXPECT_EQ(SongVolume[2][3][63], 100);
  EXPECT_EQ(SongPan[2][3][63], -45);
  // Step 64 and pattern 16 are out of range and change nothing. A cell never set, such as pattern
  // 2, track 4, step 0, reads 255 after SongSetup.
  SongSetNote(2, 3, 64, 10, 100, 0);  // off the pattern: ignored
  SongSetNote(16, 0, 0, 10, 100, 0);
  EXPECT_EQ(SongNote[2][4][0], 255);
}

}  // namespace
