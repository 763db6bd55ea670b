// Painters of the sequencer data on the song pages: the note grid of a pattern, the positions of the
// current sequence, the four lanes of its current position, and the song list. They read only.
#pragma once

#include "screen/controls.h"

int UIDrawPattern(TControl& c);      // 108: note grid of pattern n_Pos, n_Min x n_Max steps
int UIDrawSequences(TControl& c);    // 113: the positions of the current sequence, 4 rows of 8
int UIDrawSongPattern(TControl& c);  // 112: the lanes A..D of the current sequence position
int UIDrawSong(TControl& c);         // 111: one row per song step
