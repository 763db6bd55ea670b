// Notes share the voice they play. What they cost (nothing beside the voice, however many sound), and
// what an edit, a replacement or the freeing of the voice does to notes still sounding: nothing. Every
// in-place writer of a voice is in the table below; run under AddressSanitizer, the replacements show
// that no note reads a voice after it is freed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "address_space.h"
#include "engine/curve_tools.h"
#include "engine/envelope.h"
#include "engine/sample.h"
#include "engine/segment_tools.h"
#include "engine/sequencer_playback.h"
#include "engine/song.h"
#include "engine/voice_files.h"
#include "engine/voice_tools.h"
#include "fresh_state.h"
#include "headless.h"
#include "large_files.h"

namespace fs = std::filesystem;

namespace {

constexpr int kOtherPage = 12;
constexpr int kFrames = 8192;  // 64 segments
constexpr int kKeyA3 = 9;      // key 9 of octave 3: rate 1.0, so a note reads every frame once
constexpr int kNoteA3 = 45;

class SharedNotes : public ::testing::Test {
 protected:
  void SetUp() override {
    SampleModuleInit();
    SongModuleInit();
    dir_ = fs::temp_directory_path() / ("corvane_shared_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    raw_ = (dir_ / "raw.bin").string();
    std::vector<int16_t> words(3000, 2500);
    std::ofstream(raw_, std::ios::binary).write(reinterpret_cast<const char*>(words.data()), 6000);
  }
  void TearDown() override {
    headless::ResetAudio();
    fs::remove_all(dir_);
  }

  // A fresh engine with a voice of `frames` in slot 0 (a saw well below full scale, so that every tool
  // changes it) and what the writers take from elsewhere: harmonic levels, the segment clipboard, an
  // envelope workspace, a curve rising to 0.5.
  static void Voice(int frames) {
    FreshEngineState();
    SampleCurrentVoice = 0;
    SampleCreate("Untitled", "Untitled", frames);
    for (int i = 0; i < frames; i++) AudioPtr[0][i] = static_cast<int16_t>((i * 37) % 2000 - 1000);
    SampleHarmonics[0][2][1] = 200;
    SampleHarmonics[0][2][3] = 90;
    std::fill_n(SegmentClipboardPtr, SampleSegmentSize, int16_t{700});
    SampleVolumeCopy(0, 4);
    SampleVolumeCompute(0, 50, 0, 0);
    for (int i = 0; i < SongFunctionPoints; i++) SongFunction[0][i] = i / 254.0f;
    for (int t = 0; t < SongTracks; t++) SongVoice[0][t] = 0;
    SongSetNote(0, 0, 0, kNoteA3, 255, 0);
  }

  // Notes of voice 0 down every road a note takes: a key, a pattern step and a key on a pattern track.
  static void StartNotes() {
    SamplePlayNote(kOtherPage, kKeyA3, 255, 0);
    PatternPlayVoices(0, 0);
    SongPlayVoice(0, kNoteA3, 1);
  }

  // The whole sound of the notes started by StartNotes, with `change` done to the voice after the
  // first frames have been mixed.
  template <typename Change>
  static std::vector<int16_t> MixAround(Change change) {
    Voice(kFrames);
    StartNotes();
    std::vector<int16_t> mix = headless::MixFrames(100);
    change();
    std::vector<int16_t> rest = headless::MixFrames(kFrames);
    mix.insert(mix.end(), rest.begin(), rest.end());
    return mix;
  }

  static std::vector<int16_t> VoiceData() {
    if (!Sample[0]) return {};
    return std::vector<int16_t>(Sample[0]->samples, Sample[0]->samples + Sample[0]->length);
  }

  fs::path dir_;
  std::string raw_;
};

struct Change {
  const char* what;
  void (*run)(const std::string& raw);
};

// Every engine operation that writes a voice's samples in place.
const Change kWriters[] = {
    {"synthesis from a wave", [](const std::string&) { SampleCompute(0, 2, 0, 0); }},
    {"synthesis from the voice itself", [](const std::string&) { SampleCompute(0, 2, 4, 0); }},
    {"segment zero", [](const std::string&) { SampleSegmentZero(0, 3); }},
    {"segment delete", [](const std::string&) { SampleSegmentDelete(0, 3); }},
    {"segment insert", [](const std::string&) { SampleSegmentInsert(0, 3); }},
    {"segment paste", [](const std::string&) { SampleSegmentPaste(0, 3); }},
    {"segment shift", [](const std::string&) { SampleSegmentShift(0, 3, 5); }},
    {"segment reverse", [](const std::string&) { SampleSegmentReverse(0, 3); }},
    {"segment flip", [](const std::string&) { SampleSegmentFlip(0, 3); }},
    {"range normalize", [](const std::string&) { SampleRangeNormalize(0, 0, kFrames - 1); }},
    {"range merge", [](const std::string&) { SampleRangeMerge(0, 1, 6); }},
    {"range zero", [](const std::string&) { SampleRangeZero(0, 1, 3); }},
    {"range duplicate", [](const std::string&) { SampleRangeDuplicate(0, 1, 2, 5); }},
    {"envelope applied to a segment", [](const std::string&) { SampleVolumePaste(0, 4); }},
    {"curve applied as volume", [](const std::string&) { SongVoiceVolumeFunction(0, 0, 0, kFrames - 1); }},
    {"curve applied normalized", [](const std::string&) { SongVoiceNormalizeFunction(0, 0, 0, kFrames - 1); }},
    {"voice zero", [](const std::string&) { SampleVoiceZero(0); }},
    {"voice fade in", [](const std::string&) { SampleVoiceFadeIn(0, 0, kFrames - 1); }},
    {"voice fade out", [](const std::string&) { SampleVoiceFadeOut(0, 0, kFrames - 1); }},
    {"voice reverse", [](const std::string&) { SampleVoiceReverse(0, 0, kFrames - 1); }},
    {"raw data read into the voice", [](const std::string& raw) { SampleLoadRaw(ReadStream(raw), 6000); }},
};

// Every way a voice is replaced or freed.
const Change kReplacements[] = {
    {"created anew", [](const std::string&) { SampleCreate("Untitled", "Untitled", 6144); }},
    {"all of it deleted", [](const std::string&) { SampleVoiceDelete(0, 0, kFrames); }},
    {"part of it deleted", [](const std::string&) { SampleVoiceDelete(0, 0, 100); }},
    {"extended", [](const std::string&) { SampleVoiceExtend(0, 0, 100, 0); }},
    {"copied over from another slot",
     [](const std::string&) {
       SampleCurrentVoice = 1;
       SampleCreate("Untitled", "Untitled", 500);
       SampleVoiceCopy(0, 1, 0, 500);
     }},
    {"loaded from a file", [](const std::string& raw) { SampleLoadAs16Bit(raw, 0); }},
    {"every slot emptied", [](const std::string&) { SampleReset(); }},
};

TEST_F(SharedNotes, AnEditWhileNotesSoundLeavesThemAsTheyStarted) {
  const std::vector<int16_t> untouched = MixAround([] {});
  ASSERT_NE(std::count(untouched.begin(), untouched.end(), 0), static_cast<long>(untouched.size()));
  for (const Change& c : kWriters) {
    SCOPED_TRACE(c.what);
    std::vector<int16_t> before;
    const std::vector<int16_t> mix = MixAround([&] {
      before = VoiceData();
      c.run(raw_);
    });
    EXPECT_EQ(mix, untouched);
    // The edit itself took, and is what the voice's pointer shows.
    EXPECT_NE(VoiceData(), before);
    EXPECT_EQ(AudioPtr[0], Sample[0]->samples);
  }
}

TEST_F(SharedNotes, AVoiceReplacedOrFreedWhileNotesSoundLeavesThemAsTheyStarted) {
  const std::vector<int16_t> untouched = MixAround([] {});
  for (const Change& c : kReplacements) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MixAround([&] { c.run(raw_); }), untouched);
    EXPECT_EQ(AudioPtr[0], Sample[0] ? Sample[0]->samples : nullptr);
  }
}

// An edit with no note sounding, or after the notes played out, writes the voice where it is.
TEST_F(SharedNotes, AnEditCopiesNothingOnceTheNotesHaveEnded) {
  Voice(kFrames);
  StartNotes();
  headless::MixFrames(kFrames + 10);
  const int16_t* data = AudioPtr[0];
  SampleSegmentFlip(0, 3);
  EXPECT_EQ(AudioPtr[0], data);
}

// An edit that cannot get the memory for a copy the notes could keep stops the notes of that voice and
// writes the voice where it is; a note of another voice plays on.
TEST_F(SharedNotes, AnEditWithoutMemoryForACopyStopsTheNotesOfThatVoiceAndHappens) {
  for (const Change& c : kWriters) {
    SCOPED_TRACE(c.what);
    Voice(kFrames);
    SampleCurrentVoice = 1;
    SampleCreate("Other", "Other", 1000);
    std::fill_n(AudioPtr[1], 1000, int16_t{300});
    SampleCurrentVoice = 0;
    StartNotes();
    SongVoice[0][1] = 1;
    SongPlayVoice(1, kNoteA3, 1);
    ASSERT_EQ(headless::PlayingChannels(), 4);
    headless::MixFrames(100);
    const std::vector<int16_t> before = VoiceData();
    const int16_t* data = AudioPtr[0];
    headless::RefuseAudioSamples(1);
    c.run(raw_);
    EXPECT_NE(VoiceData(), before);
    EXPECT_EQ(AudioPtr[0], data);
    EXPECT_EQ(Sample[0]->samples, data);
    EXPECT_EQ(SampleEditError, "");
    EXPECT_EQ(headless::PlayingChannels(), 1);
    EXPECT_EQ(headless::MixFrames(1)[0], 300);  // the other voice's note alone
    headless::RefuseAudioSamples(0);
  }
}

// Where the data is held by more than the channels (a sound kept by the program) and cannot be copied,
// the edit writes nothing and says why.
TEST_F(SharedNotes, AnEditOfDataHeldElsewhereWithoutMemoryForACopySaysWhy) {
  Voice(kFrames);
  const TSound kept = LoadSound(Sample[0], 0);
  StartNotes();
  const std::vector<int16_t> before = VoiceData();
  headless::RefuseAudioSamples(2);
  SampleSegmentFlip(0, 3);
  EXPECT_EQ(VoiceData(), before);
  EXPECT_EQ(SampleEditError, "Not enough memory");
}

// The tools that make a new buffer, and the creation of a voice, say why when there is no memory for it;
// the voice stays as it was. With the memory, they say nothing.
TEST_F(SharedNotes, AToolThatCannotGetItsNewBufferSaysWhy) {
  const Change tools[] = {
      {"part of it deleted", [](const std::string&) { SampleVoiceDelete(0, 0, 100); }},
      {"extended", [](const std::string&) { SampleVoiceExtend(0, 0, 100, 0); }},
      {"extended reversed", [](const std::string&) { SampleVoiceExtend(0, 0, 100, 1); }},
      {"copied into another slot", [](const std::string&) { SampleVoiceCopy(1, 0, 0, 500); }},
  };
  for (bool refused : {false, true}) {
    for (const Change& c : tools) {
      SCOPED_TRACE(std::string(c.what) + (refused ? ", refused" : ""));
      Voice(kFrames);
      const TAudioSample voice = Sample[0];
      const std::vector<int16_t> before = VoiceData();
      headless::RefuseAudioSamples(refused ? 1 : 0);
      c.run(raw_);
      EXPECT_EQ(SampleEditError, refused ? "Not enough memory" : "");
      if (refused) {
        EXPECT_EQ(Sample[0], voice);
        EXPECT_EQ(VoiceData(), before);
        EXPECT_FALSE(Sample[1]);
      }
    }
    SCOPED_TRACE(refused ? "created, refused" : "created");
    Voice(kFrames);
    headless::RefuseAudioSamples(refused ? 1 : 0);
    SampleCreate("Untitled", "Untitled", 6144);
    EXPECT_EQ(SampleEditError, refused ? "Not enough memory" : "");
    // A length that makes no voice is no want of memory.
    SampleEditError.clear();
    SampleCreate("Untitled", "Untitled", 0);
    EXPECT_EQ(SampleEditError, "");
  }
}

// Under a real limit on the address space that leaves room for a long voice but not for another copy
// of it, with notes of it sounding: a fade happens or says why, and so does a copy onto its end, which
// needs a buffer half as long again. Nothing is dropped without a word.
TEST_F(SharedNotes, UnderAnAddressSpaceLimitAnEditHappensOrSaysWhy) {
  if (kSanitized) GTEST_SKIP() << "an address-space limit cannot be set under a sanitizer";
  constexpr int kLong = 32 << 20;  // 64 MB
  // The largest size of the voice's last quarter: a fade out leaves it at most a quarter of the saw's 1000.
  auto lastQuarterPeak = [] {
    int peak = 0;
    for (int i = kLong / 4 * 3; i < kLong; i++) peak = std::max(peak, std::abs(static_cast<int>(AudioPtr[0][i])));
    return peak;
  };
  auto underLimit = [&] {
    Voice(kLong);
    StartNotes();
    headless::MixFrames(100);
    if (!HoldAddressSpace(kLong / 3)) {
      std::fprintf(stderr, "no limit could be set\n");
      std::exit(2);
    }
    int failures = 0;
    auto check = [&](const char* what, bool happened, bool unchanged) {
      const bool said = SampleEditError == SampleNoMemory;
      std::fprintf(stderr, "%s: %s\n", what, happened ? "done" : said ? "said why" : "dropped silently");
      if (!happened && !(said && unchanged)) failures++;
      SampleEditError.clear();
    };
    const TAudioSample voice = Sample[0];
    SampleVoiceFadeOut(0, 0, kLong - 1);
    const int peak = lastQuarterPeak();
    check("fade", peak <= 250, peak > 250);
    SampleVoiceExtend(0, 0, kLong / 2, 0);
    check("copy onto the end", Sample[0]->length == kLong + kLong / 2, Sample[0] == voice && lastQuarterPeak() == peak);
    std::exit(failures == 0 ? 0 : 1);
  };
  // With its notes stopped the fade needs no memory at all; the copy needs more than the limit leaves.
  EXPECT_EXIT(underLimit(), ::testing::ExitedWithCode(0), "fade: done\ncopy onto the end: said why");
}

// However many notes of a long voice sound, down whichever road, they cost no copy of it.
TEST_F(SharedNotes, NotesOfALongVoiceCostNoCopyOfIt) {
  constexpr int kLong = 4 << 20;  // 8 MB
  struct Road {
    const char* what;
    void (*start)();
  } roads[] = {
      {"six keys",
       [] {
         for (int k = 0; k < 6; k++) SamplePlayNote(kOtherPage, k, 255, 0);
       }},
      {"six keys on a pattern track",
       [] {
         for (int k = 0; k < 6; k++) SongPlayVoice(0, k, 0);
       }},
      {"a pattern step on eight tracks",
       [] {
         for (int t = 0; t < SongTracks; t++) SongSetNote(0, t, 0, 36 + t, 255, 0);
         PatternPlayVoices(0, 0);
       }},
      {"a sequence step of four patterns",
       [] {
         for (int lane = 0; lane < SongLanes; lane++) {
           SongSequencePosition[0][0][lane] = static_cast<uint8_t>(lane);
           for (int t = 0; t < SongTracks; t++) {
             SongVoice[lane][t] = 0;
             SongSetNote(lane, t, 0, 36 + t, 255, 0);
           }
         }
         SongPlayVoices(0, 0, 0);
       }},
  };
  for (const Road& r : roads) {
    SCOPED_TRACE(r.what);
    Voice(kLong);
    if (!largefiles::ResetPeakMemory()) GTEST_SKIP() << "the kernel keeps no resettable peak";
    const long long before = largefiles::PeakMemory();
    r.start();
    EXPECT_GE(headless::PlayingChannels(), 6);
    // Half the voice, where every note took all of it.
    EXPECT_LT(largefiles::PeakMemory() - before, kLong);
  }
}

}  // namespace
