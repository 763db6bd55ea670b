// Segment and range tools over small voices: moves of the tail, the clipboard, flips and reverses, normalize,
// merge and duplicate of runs, the printed zero range, and segments past the end of a short voice.
#include <gtest/gtest.h>

#include <vector>

#include "engine/sample.h"
#include "engine/segment_tools.h"
#include "fresh_state.h"
#include "headless.h"

namespace {

// Every test starts with slot 0 holding a 6144-sample ramp, which is 48 segments of 128.
class SegmentToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SampleModuleInit();
    FreshEngineState();
    Ramp(6144);  // 48 segments
  }
  // Slot 0 holds `length` samples valued 0, 1, 2, ... (wrapping past 32767).
  static void Ramp(int length) {
    SampleCurrentVoice = 0;
    SampleCreate("Untitled", "Untitled", length);
    for (int i = 0; i < length; ++i) AudioPtr[0][i] = static_cast<int16_t>(i);
  }
  // This points at segment s of slot 0 with no bounds check; callers keep s inside the voice.
  static int16_t* Seg(int s) { return AudioPtr[0] + 128 * s; }
  // It is true when segment s holds what Ramp put in segment fromSegment, i.e. value 128 *
  // fromSegment + i at position i.
  static bool SegmentIsRamp(int s, int fromSegment) {
    for (int i = 0; i < 128; ++i) {
      if (Seg(s)[i] != static_cast<int16_t>(128 * fromSegment + i)) return false;
    }
    return true;
  }
  static bool SegmentIsSilent(int s) {
    for (int i = 0; i < 128; ++i) {
      if (Seg(s)[i] != 0) return false;
    }
    return true;
  }
};

TEST_F(SegmentToolsTest, DeleteAndInsertShiftTheTail) {
  // Deleting segment 2 moves segments 3 to 47 down by one and leaves the last segment silent.
  SampleSegmentDelete(0, 2);
  EXPECT_TRUE(SegmentIsRamp(1, 1));
  for (int s = 2; s < 47; ++s) EXPECT_TRUE(SegmentIsRamp(s, s + 1)) << s;
  EXPECT_TRUE(SegmentIsSilent(47));

  Ramp(6144);
  // Inserting at segment 0 leaves it silent and moves every segment one later; old segment 47
  // falls off the end.
  SampleSegmentInsert(0, 0);
  EXPECT_TRUE(SegmentIsSilent(0));
  for (int s = 1; s < 48; ++s) EXPECT_TRUE(SegmentIsRamp(s, s - 1)) << s;

  Ramp(6144);
  // Inserting at the last segment moves nothing and only silences it.
  SampleSegmentInsert(0, 47);
  EXPECT_TRUE(SegmentIsRamp(46, 46));
  EXPECT_TRUE(SegmentIsSilent(47));

  // The last segment has nothing behind it: deleting it leaves silence.
  Ramp(6144);
  SampleSegmentDelete(0, 47);
  EXPECT_TRUE(SegmentIsRamp(46, 46));
  EXPECT_TRUE(SegmentIsSilent(47));
}

TEST_F(SegmentToolsTest, ClipboardCopyPasteAndShift) {
  // Copying segment 3 puts samples 384 to 511 on the clipboard. Pasting writes them over segment
  // 10 alone.
  SampleSegmentCopy(0, 3);
  for (int i = 0; i < 128; ++i) ASSERT_EQ(SegmentClipboardPtr[i], 384 + i);
  SampleSegmentPaste(0, 10);
  EXPECT_TRUE(SegmentIsRamp(10, 3));
  EXPECT_TRUE(SegmentIsRamp(9, 9));
  EXPECT_TRUE(SegmentIsRamp(11, 11));

  // SampleSegmentShift writes the clipboard into segment 5 rotated, so seg[i] = clip[(i + shift)
  // mod 128], each case starting again from the clipboard. For example, 200 mod 128 = 72 gives 384
  // + 72 = 456, and -1000 + 8 * 128 = 24 gives 408.
  struct Case {
    int shift, at0, at127;
  } cases[] = {{0, 384, 511},   {1, 385, 384},    {-1, 511, 510},  {63, 447, 446},   {-63, 449, 448},
               {127, 511, 510}, {-128, 384, 511}, {200, 456, 455}, {-1000, 408, 407}};
  for (const Case& c : cases) {
    SampleSegmentShift(0, 5, c.shift);
    EXPECT_EQ(Seg(5)[0], c.at0) << c.shift;
    EXPECT_EQ(Seg(5)[127], c.at127) << c.shift;
  }
  EXPECT_TRUE(SegmentIsRamp(4, 4));
  EXPECT_TRUE(SegmentIsRamp(6, 6));
}

TEST_F(SegmentToolsTest, ReverseAndFlipStayInsideTheSegment) {
  Seg(7)[0] = 100;
  Seg(7)[1] = -1;
  Seg(7)[2] = 0;
  Seg(7)[3] = -32768;
  Seg(7)[4] = 32767;
  // Flip negates each sample. 32767 becomes -32767, and -32768, which has no positive counterpart,
  // stays -32768.
  SampleSegmentFlip(0, 7);
  EXPECT_EQ(Seg(7)[0], -100);
  EXPECT_EQ(Seg(7)[1], 1);
  EXPECT_EQ(Seg(7)[2], 0);
  EXPECT_EQ(Seg(7)[3], -32768);
  EXPECT_EQ(Seg(7)[4], -32767);
  EXPECT_EQ(Seg(7)[5], -(7 * 128 + 5));
  EXPECT_TRUE(SegmentIsRamp(6, 6));
  EXPECT_TRUE(SegmentIsRamp(8, 8));

  // Reverse mirrors the 128 samples of segment 9 in place, so position i receives old position 127
  // - i.
  SampleSegmentReverse(0, 9);
  for (int i = 0; i < 128; ++i) ASSERT_EQ(Seg(9)[i], 9 * 128 + 127 - i);
  EXPECT_TRUE(SegmentIsRamp(8, 8));
  EXPECT_TRUE(SegmentIsRamp(10, 10));
}

// The range is samples 512 to 639, which is segment 4. The peak magnitude is scaled up to 32767
// and results are truncated: a peak of 16384 gives 100 * 32767 / 16384 = 199.99, stored as 199. A
// segment already at 32767, one holding -32768 and an all-zero one come out unchanged.
TEST_F(SegmentToolsTest, Normalize) {
  struct Case {
    const char* what;
    std::vector<int> values;  // rest of the segment 0
    std::vector<int> want;
  } cases[] = {
      {"peak -16384", {-16384, 100, 16384}, {-32767, 199, 32767}},
      {"already at 32767", {32767, 100}, {32767, 100}},
      {"holds -32768", {-32768, 100}, {-32768, 100}},
      {"all zero stays zero", {0, 0}, {0, 0}},
      {"single small sample", {3}, {32767}},
  };
  for (const Case& c : cases) {
    Ramp(6144);
    for (int i = 0; i < 128; ++i)
      Seg(4)[i] = static_cast<int16_t>(i < static_cast<int>(c.values.size()) ? c.values[i] : 0);
    SampleRangeNormalize(0, 4 * 128, 4 * 128 + 127);
    for (size_t i = 0; i < c.want.size(); ++i) EXPECT_EQ(Seg(4)[i], c.want[i]) << c.what << " [" << i << "]";
    EXPECT_TRUE(SegmentIsRamp(3, 3)) << c.what;
    EXPECT_TRUE(SegmentIsRamp(5, 5)) << c.what;
  }
}

TEST_F(SegmentToolsTest, MergeMorphsTheSegmentsBetween) {
  for (int i = 0; i < 128; ++i) {
    Seg(10)[i] = 0;
    Seg(14)[i] = static_cast<int16_t>(400 + i * 4);
  }
  // The segments strictly between 10 and 14 become linear blends in quarters, so segment 11 gets a
  // + (b - a) / 4. With a = 0 and b divisible by 4, they hold b / 4, b / 2 and 3b / 4 exactly.
  // Both end segments keep their values.
  SampleRangeMerge(0, 10, 14);
  for (int i = 0; i < 128; ++i) {
    int b = 400 + i * 4;
    ASSERT_EQ(Seg(11)[i], b / 4) << i;
    ASSERT_EQ(Seg(12)[i], b / 2) << i;
    ASSERT_EQ(Seg(13)[i], 3 * b / 4) << i;
  }
  EXPECT_EQ(Seg(14)[0], 400);
  EXPECT_TRUE(SegmentIsRamp(15, 15));

  Ramp(6144);
  // A merge changes nothing when no segment lies between the ends, when the ends are reversed, or
  // when the first end is negative.
  SampleRangeMerge(0, 10, 11);
  SampleRangeMerge(0, 14, 10);
  SampleRangeMerge(0, -2, 3);
  for (int s = 0; s < 48; ++s) EXPECT_TRUE(SegmentIsRamp(s, s)) << s;
}

// Overlapping copies come out as if read from a snapshot. Copying 4..6 to 5 gives segments 5..7 =
// 4, 5, 6 and leaves segment 8 alone. A destination equal to first, or first > last, changes
// nothing.
TEST_F(SegmentToolsTest, DuplicateKeepsOverlappingBlocksIntact) {
  struct Case {
    int first, last, dest;
    std::vector<int> wantFrom;  // segment s holds old segment wantFrom[s] for s = 0..9
  } cases[] = {
      {4, 6, 5, {0, 1, 2, 3, 4, 4, 5, 6, 8, 9}}, {4, 6, 3, {0, 1, 2, 4, 5, 6, 6, 7, 8, 9}},
      {1, 2, 7, {0, 1, 2, 3, 4, 5, 6, 1, 2, 9}}, {4, 6, 4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {6, 4, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
  };
  for (const Case& c : cases) {
    Ramp(6144);
    SampleRangeDuplicate(0, c.first, c.last, c.dest);
    for (int s = 0; s < 10; ++s)
      EXPECT_TRUE(SegmentIsRamp(s, c.wantFrom[s])) << c.first << ".." << c.last << "->" << c.dest << " segment " << s;
  }
}

TEST_F(SegmentToolsTest, ZeroRangePrintsItsEnds) {
  testing::internal::CaptureStdout();
  // SampleRangeZero prints its two ends and zeroes segments 3 to 5 inclusive.
  SampleRangeZero(0, 3, 5);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "3 5\n");
  EXPECT_TRUE(SegmentIsRamp(2, 2));
  EXPECT_TRUE(SegmentIsSilent(3));
  EXPECT_TRUE(SegmentIsSilent(5));
  EXPECT_TRUE(SegmentIsRamp(6, 6));

  testing::internal::CaptureStdout();
  // With a range copy and paste in between, nothing is printed, and segment 9 still holds its own
  // ramp afterward.
  SampleRangeZero(4, 3, 5);  // empty slot: no line
  SampleRangeCopy(0, 1, 2);
  SampleRangePaste(0, 9);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(SegmentIsRamp(9, 9));
}

TEST_F(SegmentToolsTest, ShortVoiceCutsSegmentsAtItsEnd) {
  // The clipboard gets the 72 real samples of segment 1 and zeros after them. Reverse mirrors only
  // those 72, so position 128 receives 199.
  Ramp(200);  // one whole segment and 72 samples of the next
  SampleSegmentCopy(0, 1);
  EXPECT_EQ(SegmentClipboardPtr[71], 199);
  EXPECT_EQ(SegmentClipboardPtr[72], 0);
  SampleSegmentReverse(0, 1);
  EXPECT_EQ(AudioPtr[0][128], 199);
  EXPECT_EQ(AudioPtr[0][199], 128);
  EXPECT_EQ(AudioPtr[0][127], 127);

  Ramp(200);
  // Deleting segment 0 moves samples 128..199 to 0..71 and zeroes the rest of the voice.
  SampleSegmentDelete(0, 0);
  EXPECT_EQ(AudioPtr[0][0], 128);
  EXPECT_EQ(AudioPtr[0][71], 199);
  EXPECT_EQ(AudioPtr[0][72], 0);
  EXPECT_EQ(AudioPtr[0][199], 0);

  Ramp(200);
  // Inserting at 0 shifts samples 0..71 to 128..199; old samples 72..199 fall off the 200-sample
  // end.
  SampleSegmentInsert(0, 0);
  EXPECT_EQ(AudioPtr[0][127], 0);
  EXPECT_EQ(AudioPtr[0][128], 0);
  EXPECT_EQ(AudioPtr[0][199], 71);

  Ramp(300);
  for (int i = 0; i < 300; ++i) AudioPtr[0][i] = 0;
  for (int i = 256; i < 300; ++i) AudioPtr[0][i] = 1000;
  // Segment 2 holds only 44 samples, at 256..299. Segment 1's midpoint between 0 and 1000 is
  // therefore written at its first 44 positions only, and the rest stays 0.
  SampleRangeMerge(0, 0, 2);  // segment 2 is cut short: only its first 44 positions morph
  EXPECT_EQ(AudioPtr[0][128], 500);
  EXPECT_EQ(AudioPtr[0][128 + 43], 500);
  EXPECT_EQ(AudioPtr[0][128 + 44], 0);

  Ramp(200);
  // Only 72 samples of segment 0 fit into the cut segment 1, so position 199 receives 71.
  SampleRangeDuplicate(0, 0, 1, 1);
  EXPECT_EQ(AudioPtr[0][128], 0);
  EXPECT_EQ(AudioPtr[0][199], 71);

  // Wholly outside, or the "no selection" -1: nothing changes.
  Ramp(200);
  // Segment 2 starts at 256, past the 200-sample end. Segments 47, 127 and 128 and the
  // no-selection -1 are also outside, so every tool leaves the ramp alone.
  for (int seg : {2, 47, 127, 128, -1}) {
    SampleSegmentZero(0, seg);
    SampleSegmentDelete(0, seg);
    SampleSegmentInsert(0, seg);
    SampleSegmentPaste(0, seg);
    SampleSegmentShift(0, seg, 3);
    SampleSegmentReverse(0, seg);
    SampleSegmentFlip(0, seg);
    SampleRangeDuplicate(0, 0, 1, seg);
  }
  SampleRangeNormalize(0, -1, -1);
  SampleRangeNormalize(0, 500, 900);
  SampleRangeZero(0, 2, 200);
  for (int i = 0; i < 200; ++i) ASSERT_EQ(AudioPtr[0][i], i) << i;
  // The end is clamped to 199. The peak in 150..199 is 199, so 199 becomes 32767 while 149 lies
  // outside the range.
  SampleRangeNormalize(0, 150, 100000);
  EXPECT_EQ(AudioPtr[0][199], 32767);
  EXPECT_EQ(AudioPtr[0][149], 149);
}

TEST_F(SegmentToolsTest, HarmonicClears) {
  for (int s = 0; s < 128; ++s) {
    for (int h = 0; h < 49; ++h) {
      SampleHarmonics[2][s][h] = 9;
      SampleHarmonics[3][s][h] = 9;
    }
  }
  // The harmonic clears touch only SampleHarmonics for one segment or a whole voice; they need no
  // sample buffer.
  SampleHarmonicSegmentClear(2, 5);  // no sample needed
  EXPECT_EQ(SampleHarmonics[2][5][0], 0);
  EXPECT_EQ(SampleHarmonics[2][5][48], 0);
  EXPECT_EQ(SampleHarmonics[2][4][48], 9);
  EXPECT_EQ(SampleHarmonics[2][6][0], 9);
  SampleHarmonicVoiceClear(3);
  for (int s = 0; s < 128; ++s) {
    for (int h = 0; h < 49; ++h) ASSERT_EQ(SampleHarmonics[3][s][h], 0);
  }
  EXPECT_EQ(SampleHarmonics[2][7][1], 9);
  // Voice 8, segment 128 and voice -1 are out of range. These calls check no result; they only
  // have to return.
  SampleHarmonicSegmentClear(8, 0);
  SampleHarmonicSegmentClear(2, 128);
  SampleHarmonicVoiceClear(-1);
}

}  // namespace
