// Faders / Harmonic (control page 12) and Faders / Envelope (control page 32): the 48 harmonic levels
// of the current voice, one segment at a time as faders, or one harmonic at a time as an envelope
// over the 128 segments. Both pages share the synthesis settings (source, source voice, automatic
// recomputation, overflow mode) and always show the same choice for them.
#pragma once

// Makes `source` (0..5) the synthesis source and marks it on both pages; for the voice sources (4, 5)
// also makes `sourceVoice` (0..7) the source voice and marks it, otherwise no voice button is marked
// and the source voice is kept for later. Values outside those ranges change nothing. Returns 0.
int UISwitchSource(int source, int sourceVoice);
// Handler of control page 12. Returns 0 after redrawing.
int PEventsHarmFaders(int control);
// Handler of control page 32. Returns 0 after redrawing.
int PEventsHarmEnvelopes(int control);
