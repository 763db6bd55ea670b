// One table of control kinds: everything the program does differently by kind stands in the kind's
// row. Reading the table, painting a page, a press or drag and a key on the focused control all look
// the kind up here and call what its row holds; nothing else switches on the kind.
//
// To give a kind a painter, a press step or a key step, fill in that entry of its row in
// control_kinds.cpp (an empty entry means "not built": the kind draws nothing, a press only
// dispatches the control to its page handler, the kind takes no keys).
#pragma once

#include "screen/controls.h"

using TControlReader = int (*)(int kind);                             // reads one record; see ReadGui* in controls.h
using TControlPainter = int (*)(TControl& c);                         // paints the control; returns 0
using TControlPress = int (*)(TControl& c, int lx, int ly);           // a press or drag at (lx, ly) inside the control
using TControlKeyStep = int (*)(int index, int* focusSlot, int key);  // a key on the focused control

// A control that holds one value per column and is drawn on by dragging. Queued pointer moves are
// merged, so a quick drag is seen only at a few places: the columns between two of them are set from
// the straight line joining them.
struct TControlStroke {
  int columns;
  float left;   // where column 0 starts, in local pixels
  int margins;  // the width not given to columns
  int (*set)(TControl& c, float lx, float ly);  // sets the column under (lx, ly); 1 when a value changed
};

struct TControlKind {
  int kind;
  // The items after the nine core items, one letter each, in order: t Text, d DetailText, h HelpText
  // (strings); r g b RCol GCol BCol, m n_Min, M n_Max, p n_Pos, x thumbX, y thumbY (integers).
  const char* tail;
  TControlReader read;
  TControlPainter paint;  // nullptr: draws nothing
  // Pulls the pressed position (already held inside the control's rectangle) into the control's value;
  // returns 1 when the control is to be dispatched. nullptr: every press is dispatched as it is.
  TControlPress press;
  // Returns 1 when the key acted (the control is dispatched), 0 when it was not for this kind.
  // May move the focus slot of the sub-page on screen. nullptr: the kind takes no keys.
  TControlKeyStep key;
  bool focus;  // a press makes it the focused control of its sub-page
  const TControlStroke* stroke;  // nullptr: a drag sets only what lies under the pointer
};

// The row of `kind`; nullptr when `kind` is no control kind (0 to 5, 7 to 26, 101 to 116, 118 to 133).
const TControlKind* ControlKindOf(int kind);

// ---- press steps (control_mouse.cpp) -------------------------------------------------------------------
int PressVFader(TControl& c, int lx, int ly);
int PressHFader(TControl& c, int lx, int ly);
int PressBarFader(TControl& c, int lx, int ly);
int PressPan(TControl& c, int lx, int ly);
int PressCurve(TControl& c, int lx, int ly);
int PressSegmentDraw(TControl& c, int lx, int ly);
int PressWaveSelect(TControl& c, int lx, int ly);
int PressWaveTrim(TControl& c, int lx, int ly);
int PressWave3d(TControl& c, int lx, int ly);
int PressNoteChooser(TControl& c, int lx, int ly);
int PressKeyAllocation(TControl& c, int lx, int ly);
int PressPatternGrid(TControl& c, int lx, int ly);
int PressVoiceBox(TControl& c, int lx, int ly);
int PressSongList(TControl& c, int lx, int ly);
int PressSequenceChooser(TControl& c, int lx, int ly);
int PressSequenceLanes(TControl& c, int lx, int ly);
int PressFileList(TControl& c, int lx, int ly);
int PressTextField(TControl& c, int lx, int ly);

// ---- strokes (control_mouse.cpp) -----------------------------------------------------------------------
extern const TControlStroke StrokeCurve;
extern const TControlStroke StrokeSegmentDraw;
extern const TControlStroke StrokeKeyAllocation;

// ---- key steps (control_keys.cpp) ----------------------------------------------------------------------
int StepVFader(int index, int* focusSlot, int key);
int StepHFader(int index, int* focusSlot, int key);
int StepBarFader(int index, int* focusSlot, int key);
int StepPatternGrid(int index, int* focusSlot, int key);
int StepFileList(int index, int* focusSlot, int key);
