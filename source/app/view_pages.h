// The Display main page (whole voice, current segment, the oblique and rotatable 3-D views, the two
// pages of segment thumbnails) and the Voice main page's key allocation. Each handler takes the index
// in UIPageData of the control operated, sets one view setting, the current segment or one entry of
// the key map, and redraws.
#pragma once

// Display / Wave 2d: nothing to operate; redraws. Returns 0.
int PEventsViewWave(int control);
// Display / Segment 2d: redraws while the current slot holds a voice. Returns 0.
int PEventsView2d(int control);
// Display / Segment 3d: "Normal" or "Filled" drawing of the oblique stack. Returns 0.
int PEventsView3d(int control);
// Display / Sg 0-64 (offset -1) and Sg 64-127 (offset 63): a thumbnail makes its segment current.
// Returns 0.
int PEventsViewSegment(int control, int offset);
// Voice / Alloc: the note chooser gives the picked note to the chosen key column of the current
// voice; a press on the allocation grid shows that column's note on the chooser. Returns 0.
int PEventsVoiceAllocate(int control);
// Display / Wave 3d 1 and 2: the spacing and zoom faders of the rotatable views. Returns 0.
int PEventsViewTrue3d(int control);
