// The range controls shared by the voice tools page and the loop page: two whole-voice views with
// handles, a zoomed view with trims, whole-voice / no-selection / current-segment buttons, nudges of
// one end or of the whole range, and on the loop page the searches for clean loop points. Every range
// control of a page holds the same selection; the helpers below keep them in step.
#pragma once

#include "screen/page_ids.h"

// Sets n_Min (start > -2) and n_Max (end > -2) on every range control of `page`. Returns 0.
int PEventsSetStartEnd(int page, int start, int end);
// Sets the trims thumbX (subStart > -2) and thumbY (subEnd > -2) on the zoomed controls. Returns 0.
int PEventsSetSubStartEnd(int page, int subStart, int subEnd);
// Clears the start trim (resetStart != 0) and the end trim (resetEnd != 0). Returns 0.
int PEventsVoiceResetStartEnd(int page, int resetStart, int resetEnd);
// pos + delta, raised to 0 and, when the current slot holds a voice, lowered to its last sample.
int PEventsAlterPos(int pos, int delta);
// Moves both ends of the selection of `page` through PEventsAlterPos. Returns 0.
int PEventsAlterStartEnd(int page, int dStart, int dEnd);
// The effective range of `page` (selection with the trims applied), from its zoomed handles.
// Returns 0 when the page has no such control (first and last are then -1).
int PEventsEffectiveRange(int page, int& first, int& last);
// Handles the range controls of the current control page. 1 when the control was one of them (the
// page handler redraws and stops), 0 when the page handler must act on it ("Start" and "End" give 0).
int PEventsVoiceAllTools(int control);
