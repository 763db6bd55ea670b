#include "app/function_page.h"

#include <algorithm>
#include <array>

#include "app/page_switching.h"
#include "engine/song.h"
#include "screen/controls.h"
#include "screen/data.h"
#include "screen/graphics.h"
#include "screen/page_ids.h"

namespace {

constexpr int Points = SongFunctionPoints;
constexpr int UserCurves = 16;
constexpr int RotateFar = 10;
constexpr float Nudge = 0.01f;

enum : int {
  RefEditor = 1,
  RefFirstShape = 2,
  RefLastShape = 8,
  RefFirstCurve = 10,
  RefMirror = 30,
  RefFlip = 31,
  RefLeft = 32,
  RefRight = 33,
  RefFarLeft = 34,
  RefFarRight = 35,
  RefUp = 36,
  RefDown = 37,
  RefSetHorizontal = 40,
  RefScaleHorizontal = 41,
  RefSetVertical = 42,
  RefScaleVertical = 43,
};
constexpr int SliderNeutral = 100;

// The scale sliders rebuild the curve from the snapshot, so the snapshot must always be the curve the
// sliders started from. Kept here: the curve as the sliders last left it, and which curve that was.
// A curve that no longer matches was changed elsewhere (drawn, a button, the envelope or voice-tool
// pages), and a slider move on a stale snapshot would throw that change away.
std::array<float, Points> SlidersLeft{};
int SlidersRow = -1;

bool ValidIndex(int i) { return i >= 0 && i < UIControlCount; }

void SetSlider(int ref, int value) {
  int i = ControlFind(FunctionPage, ref);
  if (i >= 0) UIPageData[i].n_Pos = value;
}

void ResetSliders() {
  SetSlider(RefScaleHorizontal, SliderNeutral);
  SetSlider(RefScaleVertical, SliderNeutral);
}

void TakeSnapshot(const float* f) {
  std::copy(f, f + Points, SongFunctionCopy);
  std::copy(f, f + Points, SlidersLeft.begin());
  SlidersRow = SongFunctionCurrent;
}

bool SnapshotCurrent(const float* f) {
  return SlidersRow == SongFunctionCurrent && std::equal(f, f + Points, SlidersLeft.begin());
}

void Rotate(float* f, int by) {
  if (by > 0) {
    std::rotate(f, f + by, f + Points);
  } else {
    std::rotate(f, f + Points + by, f + Points);
  }
}

// A slider move of `value` (0..200) on the snapshot; the other slider starts again from neutral when
// the snapshot had to be retaken.
void Scale(float* f, int ref, int value) {
  value = std::clamp(value, 0, 200);
  if (!SnapshotCurrent(f)) {
    TakeSnapshot(f);
    ResetSliders();
    SetSlider(ref, value);
  }
  if (ref == RefScaleHorizontal) {
    const float factor = static_cast<float>(200 - value) / 100.0f;
    for (int i = 0; i < Points; i++) {
      float x = std::clamp(static_cast<float>(i) * factor, 0.0f, 127.0f);
      f[i] = SongFunctionCopy[UITrunc(x)];
    }
  } else {
    const float factor = static_cast<float>(value) / 100.0f;
    for (int i = 0; i < Points; i++) f[i] = std::min(SongFunctionCopy[i] * factor, 1.0f);
  }
  std::copy(f, f + Points, SlidersLeft.begin());
}

}  // namespace

int PEventsFunctionFaders(int control) {
  if (!ValidIndex(control)) return 0;
  const TControl& c = UIPageData[control];
  const int ref = c.Ref;

  if (ref >= RefFirstCurve && ref < RefFirstCurve + UserCurves) {
    SongFunctionCurrent = ref - RefFirstCurve;
    int editor = ControlFind(FunctionPage, RefEditor);
    if (editor >= 0) UIPageData[editor].thumbY = SongFunctionCurrent;
    int first = ControlFind(FunctionPage, RefFirstCurve);
    for (int k = 0; first >= 0 && k < UserCurves; k++)
      if (ValidIndex(first + k)) UIPageData[first + k].Selected = k == SongFunctionCurrent ? 1 : 0;
    ResetSliders();
    TakeSnapshot(SongFunction[SongFunctionCurrent]);
    UIRedraw();
    return 0;
  }
  // Only the user curves are edited here; the built-in shapes stay as they are.
  if (SongFunctionCurrent < 0 || SongFunctionCurrent >= UserCurves) {
    UIRedraw();
    return 0;
  }
  float* f = SongFunction[SongFunctionCurrent];
  bool edited = true;
  switch (ref) {
    case RefMirror: std::reverse(f, f + Points); break;
    case RefFlip:
      for (int i = 0; i < Points; i++) f[i] = 1.0f - f[i];
      break;
    case RefLeft: Rotate(f, 1); break;
    case RefRight: Rotate(f, -1); break;
    case RefFarLeft:
      std::copy(f, f + RotateFar, SongFunctionTemp);
      Rotate(f, RotateFar);
      break;
    case RefFarRight:
      std::copy(f + Points - RotateFar, f + Points, SongFunctionTemp);
      Rotate(f, -RotateFar);
      break;
    case RefUp:
      for (int i = 0; i < Points; i++) f[i] = std::min(f[i] + Nudge, 1.0f);
      break;
    case RefDown:
      for (int i = 0; i < Points; i++) f[i] = std::max(f[i] - Nudge, 0.0f);
      break;
    case RefScaleHorizontal:
    case RefScaleVertical:
      Scale(f, ref, c.n_Pos);
      edited = false;
      break;
    case RefEditor:
    case RefSetHorizontal:
    case RefSetVertical: break;
    default:
      if (ref >= RefFirstShape && ref <= RefLastShape) {
        std::copy(SongFunction[ref + 14], SongFunction[ref + 14] + Points, f);
      } else {
        edited = false;
      }
      break;
  }
  // Every change that is not a slider move starts the sliders afresh from the curve as it now is.
  if (edited) {
    TakeSnapshot(f);
    ResetSliders();
  }
  UIRedraw();
  return 0;
}
