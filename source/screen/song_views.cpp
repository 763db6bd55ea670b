// Pattern grid, sequence positions, lanes of a position and song list. Sizes found by integer division
// are then used as floats, as the grids have always been laid out. Numbers that point outside their
// tables (a stray pattern, sequence or song entry) are drawn as empty cells, never looked up.
#include "screen/song_views.h"

#include <algorithm>
#include <string>

#include "engine/song.h"
#include "platform.h"
#include "screen/color.h"
#include "screen/graphics.h"
#include "screen/ui_draw.h"

namespace {

// Pattern, sequence and position numbers are checked against their table sizes before any table is
// indexed. Any value outside 0 to count-1 fails.
bool ValidPattern(int p) { return p >= 0 && p < SongPatterns; }
bool ValidSequence(int s) { return s >= 0 && s < SongSequences; }
bool ValidPosition(int p) { return p >= 0 && p < SongSequencePositions; }

// Notes times beats, e.g. 4 x 4 = 16 steps. A product of 0 or less becomes 1, so the later
// divisions by the step count cannot divide by zero.
int PatternSteps(int p) { return std::clamp(SongNotes[p] * SongBeats[p], 1, SongPatternSteps); }

// Positions 0 through this value are drawn, so a length of 3 gives four cells. The cap keeps the
// last index inside the position table.
int LastPosition(int seq) { return std::min<int>(SongSequenceLength[seq], SongSequencePositions - 1); }

const char kLaneLetter[SongLanes] = {'A', 'B', 'C', 'D'};

}  // namespace

int UIDrawPattern(TControl& c) {
  // n_Max also sets the spacing of the beat lines below. The clamp keeps the column width finite
  // and the loops within SongPatternSteps.
  const int steps = std::clamp(c.n_Min * c.n_Max, 1, SongPatternSteps);
  const float rh = static_cast<float>((c.Height - 16) / 8);
  // Integer division first. For example, a width of 409 with 16 steps gives 400 / 16 = 25 pixels
  // per step.
  const float cw = static_cast<float>((c.Width - 9) / steps);
  const int notes = ValidPattern(SongPattern) ? SongNotes[SongPattern] : 4;
  // Inset of the note box inside its cell. With 4 notes and cw 25: off 8, bw 17, half 8, and co =
  // trunc(8.5 + 8) = 16, which is where the pan line sits at pan 0.
  const float off = static_cast<float>(12 - notes);
  // A grid too narrow for its steps still gets boxes a pixel wide, never negative ones.
  const int bw = std::max(1, UITrunc(cw - off));
  const int half = bw / 2;
  const int co = UITrunc((cw - off) / 2.0f + off);
  const float x = static_cast<float>(c.X);
  const float y = static_cast<float>(c.Y);

  // The cursor is drawn only while thumbX and thumbY both lie inside the grid. Focused, its whole
  // column is shaded; unfocused, it gets an outline. The cursor cell is then filled in UICol.
  if (c.thumbX >= 0 && c.thumbX < steps && c.thumbY >= 0 && c.thumbY < SongTracks) {
    // The grid starts 4 pixels right of the control, past the 3-pixel bar drawn at its left edge.
    const float cx = x + static_cast<float>(c.thumbX) * cw + 4.0f;
    if (UIControlFocused(c) != 0) {
      UIColLo.SetFG();
      DrawRect(cx, y, cw, 8.0f * rh);
    } else {
      UIDrawBox(UITrunc(cx), c.Y + 1, UITrunc(cw), UITrunc(8.0f * rh - 2.0f));
    }
    UICol.SetFG();
    DrawRect(cx, y + static_cast<float>(c.thumbY) * rh, cw, rh);
  }

  UICol.SetFG();
  UIDrawBox(c.X, c.Y, 3, UITrunc(8.0f * rh));
  UIDrawBox(UITrunc(x + static_cast<float>(steps) * cw + 4.0f), c.Y, 3, UITrunc(8.0f * rh));

  UIColMed.SetFG();
  const float right = x + static_cast<float>(steps) * cw + 4.0f;
  for (int r = 0; r <= SongTracks; r++) DrawLine(x + 4.0f, y + r * rh, right, y + r * rh);
  // The n_Max > 0 test keeps the modulo below from dividing by zero.
  if (c.n_Max > 0) {
    for (int s = 1; s < steps; s++) {
      if (s % c.n_Max == 0) DrawLine(x + s * cw + 4.0f, y, x + s * cw + 4.0f, y + 8.0f * rh);
    }
  }

  const int p = c.n_Pos;
  if (!ValidPattern(p)) return 0;
  // Pixels per volume unit: a volume of 255 fills rh - 15 pixels. For example, rh 40 and volume
  // 102 give a bar 10 pixels tall whose top lies 15 pixels down the box.
  const float k = (rh - 15.0f) / 255.0f;
  for (int t = 0; t < SongTracks; t++) {
    const int ry = UITrunc(y + static_cast<float>(t) * rh);
    for (int s = 0; s < steps; s++) {
      if (SongNote[p][t][s] == SongEmpty) continue;
      const int sx = UITrunc(static_cast<float>(s) * cw);
      const float v = SongVolume[p][t][s];
      UIColMed.SetFG();
      UIDrawBox(UITrunc(x + off) + sx, ry + 8, bw, UITrunc(rh - 16.0f));
      DrawRect(x + off + 1.0f + sx, ry + 8 + k * (255.0f - v), static_cast<float>(bw - 1), k * v);
      const float pan = static_cast<float>(std::clamp(SongPan[p][t][s], -100, 100));
      // The pan line moves up to half the box width either side of co. For example, pan -50 with
      // half 8 puts it 4 pixels left.
      const float px = x + co + sx + pan / 100.0f * half;
      SetColor(255, 100, 0);
      DrawLine(px, ry + rh - 20.0f, px, ry + rh - 2.0f);
    }
  }
  return 0;
}

int UIDrawSequences(TControl& c) {
  // Cells form 4 rows of 8, so only positions 0..31 can appear. Each cell has a label line and
  // then one line per lane, each lh = rh / 5 high.
  const float cw = static_cast<float>(c.Width / 8);
  const float rh = static_cast<float>(c.Height / 4);
  const float lh = rh / 5.0f;
  UICol.SetFG();
  UIDrawBox(c.X, c.Y, c.Width, c.Height);
  const int seq = SongSequence;
  if (!ValidSequence(seq)) return 0;
  const int last = LastPosition(seq);
  for (int r = 0; r < 4; r++) {
    for (int k = 0; k < 8; k++) {
      const int p = 8 * r + k;
      if (p > last) continue;
      const float cx = c.X + k * cw;
      const float cy = c.Y + r * rh;
      const std::string label = std::to_string(p) + ":";
      bool filled = false;
      // A position counts as filled when any of its lanes holds a valid pattern.
      for (int l = 0; l < SongLanes; l++) filled = filled || ValidPattern(SongSequencePosition[seq][p][l]);
      // The current position is a solid UICol cell with black text. It always goes on to draw its
      // lanes, even when it is empty.
      if (p == SongSequenceStep) {
        UICol.SetFG();
        DrawRect(cx + 2.0f, cy + 2.0f, cw - 2.0f, rh - 2.0f);
        SetColor(0, 0, 0);
      } else {
        (filled ? UICol : UIColMed).SetFG();
        UIDrawBox(UITrunc(cx + 2.0f), UITrunc(cy + 2.0f), UITrunc(cw - 2.0f), UITrunc(rh - 2.0f));
        // An empty position that is not current shows only its number, in UIColMed.
        if (!filled) {
          DrawText(label, cx + 4.0f, cy + 3.0f);
          continue;
        }
      }
      DrawText(label, cx + 4.0f, cy + 3.0f);
      for (int l = 0; l < SongLanes; l++) {
        const int pat = SongSequencePosition[seq][p][l];
        if (!ValidPattern(pat)) continue;
        const float ly = c.Y + 1.0f + r * rh + (l + 1) * lh;
        UIColLo.SetFG();
        DrawRect(cx + 5.0f, ly, cw - 7.0f, lh - 3.0f);
        UICol.SetFG();
        DrawText(SongPatternName[pat].substr(0, 8), cx + 5.0f, ly);
      }
    }
  }
  return 0;
}

int UIDrawSongPattern(TControl& c) {
  // Four lane rows, each with a 16-pixel title strip on top of its note grid. gx leaves 20 pixels
  // at the left for the column of mute marks.
  const float lh = static_cast<float>(c.Height / 4);
  const float gx = c.X + 20.0f;
  const float gw = static_cast<float>(c.Width - 20);
  const float gh = static_cast<float>(UITrunc(lh - 16.0f));
  // Track height is the truncated grid height divided by 8, in integers.
  const float th = static_cast<float>(UITrunc(gh) / 8);
  const int seq = SongSequence;
  const int pos = SongSequenceStep;
  for (int l = 0; l < SongLanes; l++) {
    const float ly = c.Y + l * lh;
    if (l == SongSequencePattern) {
      UIColLo.SetFG();
      DrawRect(c.X, ly, c.Width - 1.0f, 16.0f);
      DrawRect(c.X, ly, 24.0f, lh);
      UICol.SetFG();
      DrawLine(c.X - 2.0f, ly, c.X - 2.0f, ly + lh);
      DrawLine(c.X + c.Width + 1.0f, ly, c.X + c.Width + 1.0f, ly + lh);
    }
    UIColLo.SetFG();
    DrawRect(c.X + c.Width - 35.0f, ly, 34.0f, 16.0f);
    UICol.SetFG();
    UIDrawBox(c.X, UITrunc(ly), c.Width - 1, UITrunc(lh));
    UIDrawBox(c.X + c.Width - 35, UITrunc(ly), 34, 16);
    DrawText("Add", c.X + c.Width - 30.0f, ly + 2.0f);

    // The sequence and position are checked before the table is read.
    const int pat = ValidSequence(seq) && ValidPosition(pos) ? SongSequencePosition[seq][pos][l] : SongEmpty;
    std::string title = std::string("-") + kLaneLetter[l] + "-";
    if (ValidPattern(pat)) {
      const std::string& name = SongPatternName[pat];
      // The placeholder name is replaced by the number alone. For example, lane B holding pattern
      // 3 named Bass reads "-B-p:3 Bass".
      title += name == "< None >" ? "Pattern:" + std::to_string(pat) : "p:" + std::to_string(pat) + " " + name;
      const int steps = PatternSteps(pat);
      const float cw = static_cast<float>(UITrunc(gw - 9.0f) / steps);
      const float gt = static_cast<float>(UITrunc(ly + 16.0f));
      DrawLine(gx + 4.0f, gt, gx + gw - 2.0f, gt);
      DrawLine(gx + 4.0f, gt + 1.0f, gx + 4.0f, gt + gh - 1.0f);
      UIColLo.SetFG();
      for (int s = 1; s < steps; s++) {
        if (s % SongBeats[pat] == 0) DrawLine(gx + s * cw + 4.0f, gt, gx + s * cw + 4.0f, gt + gh);
      }
      for (int s = 0; s < steps; s++) {
        const float sx = static_cast<float>(UITrunc(gx + 8.0f + s * cw));
        // At the playhead step the column is shaded in UIColMed and its notes are drawn in UICol;
        // at other steps the notes are drawn in UIColMed.
        if (s == SongSequencePlayhead) {
          UIColMed.SetFG();
          DrawRect(sx - 1.0f, ly + 20.0f, cw - 1.0f, lh - 22.0f);
          UICol.SetFG();
        } else {
          UIColMed.SetFG();
        }
        for (int t = 0; t < SongTracks; t++) {
          const float ty = static_cast<float>(UITrunc(gt + t * th));
          const bool muted = SongSequenceMute[seq][pos][l][t] != 0;
          // The mark of each track is written once, during the pass over step 0.
          if (s == 0) DrawText(muted ? "-" : "M", c.X + 8.0f, ty + 1.0f);
          if (SongNote[pat][t][s] == SongEmpty) continue;
          // A note on a muted track shrinks to a 1-pixel line across the middle of the track; any
          // other note fills the track less 3 pixels.
          if (muted) {
            DrawRect(sx, ty + 4.0f + th / 2.0f, cw - 6.0f, 1.0f);
          } else {
            DrawRect(sx, ty + 4.0f, cw - 6.0f, th - 3.0f);
          }
        }
      }
    }
    // The title is written last, so it lies over the highlight and the grid lines.
    DrawText(title, c.X + 4.0f, ly + 2.0f);
  }
  return 0;
}

int UIDrawSong(TControl& c) {
  // At least one row is shown and never more than the table holds. For example, a height of 200
  // with length 3 gives 4 rows of 50 pixels.
  const int last = std::clamp(SongSongLength, 0, SongSongStepCount - 1);
  const float rh = static_cast<float>(c.Height / (last + 1));
  for (int i = 0; i <= last; i++) {
    const float ry = static_cast<float>(UITrunc(c.Y + i * rh));
    UIColLo.SetFG();
    if (i == SongSongPlayhead) {
      DrawRect(c.X, ry, c.Width, rh - 2.0f);
    } else {
      UIDrawBox(c.X, UITrunc(ry), c.Width, UITrunc(rh - 2.0f));
    }
    // A stray sequence number shows as "---" and is never used to index the name table.
    const int seq = SongSongSteps[i];
    std::string text = "---";
    if (ValidSequence(seq)) {
      text = "Seq:" + std::to_string(seq) + ", " + SongSequenceName[seq];
      // Progress is added only on the playhead row, and only while SongPlaying is above 0.
      if (i == SongSongPlayhead && SongPlaying > 0) {
        text += ",  playing " + std::to_string(SongSongSequenceStep) + " of " + std::to_string(SongSequenceLength[seq]);
      }
    }
    UICol.SetFG();
    DrawText(text, c.X + 2.0f, ry + rh / 2.0f - static_cast<float>(TextHeight(text) / 2));
  }
  return 0;
}
