// Painting of the page area: a control page is cleared and its controls are painted in table order,
// each by the painter of its kind. Also the painters of the text, panel and mixer-strip kinds, the
// colour swatch and the page-selector buttons of the two menu rows.
#pragma once

#include <string>

#include "screen/controls.h"

// Clears the page area, makes `page` the current control page (-1 when it has no controls) and
// paints it. Page numbers outside 1..98 are treated as pages without controls. Returns 0.
int UIDrawPage(int page);
// Paints the controls of `page` over what is on screen, disabled ones at half opacity. Returns 0.
int UIDrawPageTrue(int page);
// Paints one control by its kind; kinds without a painter draw nothing. Returns 0.
int UIDrawControl(TControl& c);
// 1 when `c` is the focused control of the current sub-page, else 0.
int UIControlFocused(const TControl& c);

// One page-selector button of menu row `row` (0 or 1), column `col` (0..9); nothing for an empty label.
int UIDrawPageButton(int row, int col, const std::string& keyText, const std::string& label, int selected);

// ---- painters of single controls (each returns 0) ----------------------------------------------------
int UIDrawColBox(TControl& c);           // 2, 104: colour swatch
int UIDrawImage(TControl& c);            // 1: PNG named by Text, stretched over the control
int UIDrawGuiBox(TControl& c);           // 7: panel or frame by style n_Pos
int UIDrawButtonText(TControl& c);       // 8: centred caption
int UIDrawTextVCenter(TControl& c);      // 9: left-aligned caption, centred vertically
int UIDrawBigText(TControl& c);          // 16: double-height caption
int UIDrawBigTextVoice(TControl& c);     // 17: "Voice: " title (rewrites Text)
int UIDrawBigTextSegment(TControl& c);   // 18: "Segment: " title (rewrites Text)
int UIDrawUIButton(TControl& c);         // 19: key cap with an optional callout
int UIDrawGuiBox3d(TControl& c);         // 20: coloured panel with a bevel frame
int UIDrawFaderNumbers(TControl& c);     // 21: fader scale marks
int UIDrawMasterVolume(TControl& c);     // 22: master level meter
int UIDrawVoiceBox(TControl& c);         // 110: track-to-voice chooser of the pattern page
int UIDrawTextInput(TControl& c);        // 114: text field
int UIDrawChannelVolume(TControl& c);    // 125: channel level meter
int UIDrawChannelPan(TControl& c);       // 126: pan of a channel's last note
int UIDrawChannelPanInput(TControl& c);  // 129: pan control
