// The sequencer's pages (pattern, sequence, song, mixer) and the stepping of what plays on each timer
// tick. Playback belongs to the page whose transport started it: it goes on while that page or the
// mixer is shown and stops, completely, as soon as any other page is.
#pragma once

#include "screen/page_ids.h"

// Page handlers: `control` is the operated control's index in UIPageData. Each returns 0 and redraws.
int PEventsSongPattern(int control);
int PEventsSequence(int control);
int PEventsSong(int control);
int PEventsSongVolume(int control);

// The page whose transport started what plays now (14, 15 or 16), by the playback mode; -1 when stopped.
int SongPlayingPage();
// Starts playback in `mode` from the transport of `page`: the other pages' transports show "Stop".
int SongTransportStart(int page, int mode);
// Of the transport buttons of `page`, the one with Ref `ref` shows selected and the others not.
int SongTransportSelect(int page, int ref);
// The transport buttons of `page` show "Stop" selected.
int SongTransportShowStop(int page);
// Stops playback when the page about to be shown is neither the playing page nor the mixer.
int SongLeavePage(int shownPage);
// A tempo fader moved to `bpm`: every tempo fader shows it, and a running timer restarts at the new
// rate when the tempo changed. Returns 0.
int SongSetTempo(int bpm);
