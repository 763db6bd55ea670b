// Painters that show notes and voice slots: the pattern page's keyboard with its marked note, the note
// chooser and the key-allocation grid of the allocation page, and the list of the eight voice names.
#pragma once

#include "screen/controls.h"

// Keyboard strip of the pattern page (kind 13): the current octave shaded, note n_Pos (0..95) marked
// with a filled red square. Returns 0.
int UIDrawPianoKeys(TControl& c);
// Note chooser (kind 109): as the pattern keyboard, with n_Pos filled and n_Min outlined. Returns 0.
int UIDrawPianoButton(TControl& c);
// The eight voice slots by number and name (kind 15); "---" for a slot without a voice. Returns 0.
int UIDrawVoiceList(TControl& c);
// Key-allocation grid (kind 118): for each of the notes 0..95 a cell in the row of the voice slot that
// plays it when the current voice is played; the column n_Pos is lit. Returns 0.
int UIDrawChannelAlloc(TControl& c);
