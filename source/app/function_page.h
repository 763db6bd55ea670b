// Faders / Function (control page 31): the 16 user function curves, drawn with the mouse, loaded from
// the built-in shapes, mirrored, flipped, rotated, nudged and scaled.
#pragma once

// Handler of control page 31. Returns 0 after redrawing.
int PEventsFunctionFaders(int control);
