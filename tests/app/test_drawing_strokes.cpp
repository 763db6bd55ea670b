// Strokes on the editors that draw values by dragging: the function curve (function page and voice
// tools page), the harmonic envelope, the segment drawing and the key-allocation map. The event queue
// merges quick moves, so a stroke arrives as places far apart: every column between two of them is set
// along the straight line, and a press without movement still sets one column.
#include <cmath>
#include <functional>
#include <vector>

#include "app/voice_range.h"
#include "engine/sample.h"
#include "engine/song.h"
#include "program_run.h"
#include "screen/control_input.h"
#include "screen/page_ids.h"

namespace {

// An editor: where it is, how its columns lie across it, and the value it holds in a column, with a
// value no drawing can give to mark the columns a stroke has not set.
struct Editor {
  const char* what;
  int page, ref;
  int columns;
  float left;   // where column 0 starts, local pixels
  int margins;  // the width not given to columns
  std::function<double(int)> read;
  std::function<void(int)> mark;  // puts the never-drawn value into a column
};

const Editor Editors[] = {
    {"function page curve", FunctionPage, 1, 128, 40.0f, 60, [](int k) { return SongFunction[0][k]; },
     [](int k) { SongFunction[0][k] = -1.0f; }},
    {"voice tools curve", VoiceToolsPage, 50, 128, 40.0f, 60, [](int k) { return SongFunction[0][k]; },
     [](int k) { SongFunction[0][k] = -1.0f; }},
    {"harmonic envelope", EnvelopePage, 2, 128, 40.0f, 60, [](int k) { return SampleHarmonics[0][k][1]; },
     [](int k) { SampleHarmonics[0][k][1] = 255; }},
    {"segment drawing", SegmentDrawPage, 21, 128, 0.0f, 0, [](int k) { return SegmentVolumeClipPtr[k]; },
     [](int k) { SegmentVolumeClipPtr[k] = -32768; }},
    {"key allocation", AllocPage, 31, 96, 0.0f, 0, [](int k) { return SampleChannelVoice[0][k]; },
     [](int k) { SampleChannelVoice[0][k] = 200; }},
};

class DrawingStrokes : public ProgramRun {
 protected:
  // The editor's page on screen, over a voice, with every column marked.
  int Show(const Editor& e) {
    int control = -1;
    Start([&] {
      MakeVoice(0, 16384);
      SampleCurrentVoice = 0;
      SampleCurrentHarmonic = 1;
      control = Find(e.page, e.ref);
      GoTo(e.page);
    });
    for (int k = 0; k < e.columns; k++) e.mark(k);
    return control;
  }
  static float Width(const Editor& e, const TControl& c) {
    return static_cast<float>(c.Width - e.margins) / static_cast<float>(e.columns);
  }
  // Window x of the middle of column k.
  static int ColumnX(const Editor& e, const TControl& c, int k) {
    return c.X + static_cast<int>(e.left + (static_cast<float>(k) + 0.5f) * Width(e, c));
  }
  // Window y at `part` of the control's grid height.
  static int At(const Editor& e, const TControl& c, float part) {
    const float top = e.margins != 0 ? 20.0f : 0.0f;
    return c.Y + static_cast<int>(top + part * (static_cast<float>(c.Height) - 2.0f * top));
  }
  static std::vector<int> Unset(const Editor& e, const std::vector<double>& before, int from, int to) {
    std::vector<int> k;
    for (int i = from; i <= to; i++)
      if (e.read(i) == before[i]) k.push_back(i);
    return k;
  }
  static std::vector<double> Values(const Editor& e) {
    std::vector<double> v;
    for (int k = 0; k < e.columns; k++) v.push_back(e.read(k));
    return v;
  }
};

TEST_F(DrawingStrokes, AQuickDragAcrossFortyColumnsSetsAllFortyAlongTheLine) {
  for (const Editor& e : Editors) {
    const int i = Show(e);
    const TControl& c = UIPageData[i];
    const std::vector<double> before = Values(e);
    const int a = 30, b = 69;
    Stage([&] {
      headless::PushMouseDown(ColumnX(e, c, a), At(e, c, 0.2f));
      headless::PushMouseMove(ColumnX(e, c, b), At(e, c, 0.8f));  // one move: what the queue left
      headless::PushMouseUp(ColumnX(e, c, b), At(e, c, 0.8f));
    });
    EXPECT_EQ(Unset(e, before, a, b), std::vector<int>{}) << e.what;
    EXPECT_EQ(e.read(a - 1), before[a - 1]) << e.what;
    EXPECT_EQ(e.read(b + 1), before[b + 1]) << e.what;
    // One straight line: every value lies between the two ends, and they run one way.
    const double first = e.read(a), last = e.read(b);
    EXPECT_NE(first, last) << e.what;
    for (int k = a + 1; k <= b; k++) {
      EXPECT_GE((e.read(k) - e.read(k - 1)) * (last - first), 0.0) << e.what << " column " << k;
    }
    const double middle = e.read((a + b) / 2);
    EXPECT_LT(std::abs(middle - (first + last) / 2), std::abs(last - first) / 8) << e.what;
  }
}

// A press, or a drag straight up and down, sets the one column under it; a new press starts a new
// stroke, not joined to where the last one ended.
TEST_F(DrawingStrokes, PressesAndStraightDragsSetTheirOwnColumnsOnly) {
  struct Stroke {  // a press in a column at `from` of the grid height, moved straight to `to`
    int column;
    float from, to;
  };
  const struct {
    const char* what;
    Stroke strokes[2];
    std::vector<int> changed;
  } cases[] = {
      {"a press, then a drag straight down", {{40, 0.3f, 0.3f}, {60, 0.2f, 0.9f}}, {40, 60}},
      {"two presses far apart", {{10, 0.5f, 0.5f}, {90, 0.5f, 0.5f}}, {10, 90}},
  };
  for (const Editor& e : Editors) {
    for (const auto& k : cases) {
      const int i = Show(e);
      const TControl& c = UIPageData[i];
      const std::vector<double> before = Values(e);
      Stage([&] {
        for (const Stroke& s : k.strokes) {
          const int x = ColumnX(e, c, s.column);
          headless::PushMouseDown(x, At(e, c, s.from));
          if (s.to != s.from) headless::PushMouseMove(x, At(e, c, s.to));
          headless::PushMouseUp(x, At(e, c, s.to));
        }
      });
      std::vector<int> changed;
      for (int n = 0; n < e.columns; n++)
        if (e.read(n) != before[n]) changed.push_back(n);
      EXPECT_EQ(changed, k.changed) << e.what << ": " << k.what;
    }
  }
}

// A stroke that comes in from beside the editor and goes out on the other side within single moves
// sets every column, the ones between its edges and the pointer's places too.
TEST_F(DrawingStrokes, AStrokeInAndOutAcrossTheEdgesSetsEveryColumn) {
  const Editor& e = Editors[3];  // the segment drawing, with nothing beside it
  const int i = Show(e);
  const TControl& c = UIPageData[i];
  const int y = At(e, c, 0.5f);
  ASSERT_LT(ControlGet(c.X - 5, y, SegmentDrawPage), 0);
  ASSERT_LT(ControlGet(c.X + c.Width + 30, y, SegmentDrawPage), 0);
  const std::vector<double> before = Values(e);
  const int flips = FlipsOf([&] {
    headless::PushMouseDown(c.X - 5, y - 20);
    headless::PushMouseMove(ColumnX(e, c, 64), y);
    headless::PushMouseMove(c.X + c.Width + 30, y + 20);
    headless::PushMouseUp(c.X + c.Width + 30, y + 20);
  });
  EXPECT_EQ(Unset(e, before, 0, 127), std::vector<int>{});
  EXPECT_EQ(flips, 2) << "the way in and the way out are each drawn";
}

}  // namespace
