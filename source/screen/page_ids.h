// Names for the numbers of the GUI definition table that code relies on: the control pages (the
// 888 markers of gui_table.txt) and the Refs of the controls that code looks up with ControlFind or
// reaches by position. The table stays the authority; a number changed there changes here too.
#pragma once

// ---- main pages (0..9, the columns of the first menu row) -----------------------------------------------
enum : int {
  HomeMainPage = 0,     // F1
  FileMainPage = 1,     // F2
  FadersMainPage = 2,   // F3
  DisplayMainPage = 3,  // F4
  SegmentMainPage = 4,  // F5
  VoiceMainPage = 5,    // F6
  SongMainPage = 7,     // F8; F7 has no page
  PreviewMainPage = 8,  // P
  HelpMainPage = 9,     // Q
};

// ---- control pages, in table order -------------------------------------------------------------------
enum : int {
  HomeIndexPage = 1,
  ColourPage = 2,
  ScreenPage = 3,
  Wave2dPage = 4,
  OpenPage = 5,
  PreviewPage = 6,
  Segment2dPage = 7,
  Segment3dPage = 8,
  SegmentsLowPage = 9,    // segments 0 to 63
  SegmentsHighPage = 10,  // segments 64 to 127
  CreatePage = 11,
  HarmonicPage = 12,
  MergePage = 13,
  PatternPage = 14,
  SequencePage = 15,
  SongPage = 16,
  EmptyPage = 17,             // no page-table entry and no controls
  OnScreenKeyboardPage = 18,  // the text entry's keyboard; no page-table entry
  AllocPage = 19,
  SegmentToolsPage = 20,
  KeyboardHelpPage = 21,
  SegmentVolumePage = 22,
  SegmentDuplicatePage = 23,
  SegmentReversePage = 24,
  Wave3dFirstPage = 25,
  SegmentRepairPage = 26,
  MixerPage = 27,
  VoiceToolsPage = 28,
  SegmentDrawPage = 29,
  Wave3dSecondPage = 30,
  FunctionPage = 31,
  EnvelopePage = 32,
  VoiceRepairPage = 33,
  VoiceLoopPage = 34,
  SavePage = 35,
};

// ---- Refs that code looks up ------------------------------------------------------------------------
// Colour page: sixteen swatches (Ref 1..16), the red, green and blue faders (consecutive, red first)
// and the preview box.
constexpr int ColourRedFaderRef = 20;
constexpr int ColourPreviewRef = 30;
// Screen page: the seven window-size buttons, consecutive, Ref = size number from 1.
constexpr int ScreenFirstSizeRef = 1;
// Open and save pages: the folder line and the folder list (its companion button follows it).
constexpr int FolderLabelRef = 31;
constexpr int FolderListRef = 21;
// Harmonic page: the 48 faders carry Ref 1..48 (the harmonic number); then the segment view.
constexpr int HarmonicSegmentViewRef = 130;
// Pattern page: the note grid, its "Note" button and the piano display of the note under the cursor,
// which follows the grid by NoteDisplayOffset controls.
constexpr int PatternNoteGridRef = 120;
constexpr int PatternNoteButtonRef = 124;
constexpr int PatternNoteDisplayRef = 30;
constexpr int PatternNoteDisplayOffset = 18;
// Sequence page: the pattern chooser and the step chooser read by the lane view.
constexpr int SequencePatternRef = 22;
constexpr int SequenceStepRef = 30;
// Allocation page: the key-allocation map (the note chooser stands just before it).
constexpr int AllocMapRef = 31;
// On-screen keyboard: the edit line; every key's Ref is the virtual-key code it types.
constexpr int KeyboardEditLineRef = 0;
