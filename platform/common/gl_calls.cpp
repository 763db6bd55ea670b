// The immediate-mode triangle calls of the API. This file must not include the real GL headers:
// their glColor4b takes the same parameter types and would clash with ours.
#include "draw_state.h"
#include "platform.h"

void glBegin(int mode) { platform_internal::RawBegin(mode); }
void glColor4b(signed char r, signed char g, signed char b, signed char a) { platform_internal::RawColor(r, g, b, a); }
void glVertex2i(int x, int y) { platform_internal::RawVertex(x, y); }
void glEnd() { platform_internal::RawEnd(); }
