// Routing of key, mouse and timer events from the main loop: by key, and for the mouse by the band
// of the window it falls in (title bar, page area, menu rows or bottom keyboard).
#pragma once

extern int UICurrentDownControl;  // the control acted on by the latest press or drag; -1 = none

int EventKeyDown(int key);                       // key: Windows virtual-key code
int EventMouseDown(int x, int y);                // every button acts as the left one
int EventMouseMove(int x, int y, int leftDown);  // leftDown: 1 while the left button is held
int EventTimer();                                // one sequencer tick

// A press (drag = 0) or a drag step (drag = 1) at (x, y) in the page area. Returns 0.
int EVMouseDown(int x, int y, int drag);
// Plays, or on the pattern page records, the key of the bottom keyboard under (x, y). Returns 0.
int EventBottomKeyboard(int x, int y);
// The note 0..107 under (x, y) of an eight-octave keyboard strip whose left edge is at 0.
int EventGetPianoKey(int x, int y, int top, int width, int height);
// The voice-selector button under (x, y) becomes the current voice; redraws either way. Returns 0.
int PEventsChangeVoice(int x, int y);
// The segment slider pressed or dragged at `pos` = x - 100. Returns 0.
int PEventsChangeSegment(int pos);
