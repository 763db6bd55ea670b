// The Segment main page: tools on the current segment and on runs of segments, merge, duplicate and
// reverse of a run, the segment volume envelope, its repair and free drawing. Each handler takes the
// index in UIPageData of the control that changed, acts on the current voice and redraws.
#pragma once

// 1 once "Copy Segment" has filled the segment clipboard: paste and shift wait for it, so they never
// write a clipboard nobody filled over a segment.
extern int SegmentClipboardFull;
// 1 once "Use This Segment" has loaded a segment into the envelope workspace or a stroke was drawn
// there: "Apply To Segment" waits for it, so it never writes an empty workspace over a segment.
extern int SegmentWorkspaceFull;

// Puts the run of the tools page ("Merge Range") to unset, as the run views of the other pages start.
// Called once the control table is built. Returns 0.
int SegmentPagesSetup();

// Segment / Merge, Duplicate and Reverse: "Set start", "Set end" and "Compute" over the run held in
// the page's range view.
int PEventsSegmentMerge(int control);
int PEventsSegmentDuplicate(int control);
int PEventsSegmentReverse(int control);
// Segment / Tools: the one-segment tools, the copy buffer and its shift, and the run tools.
int PEventsSegmentTools(int control);
// Segment / Volume: the four envelope faders, "Use This Segment" and "Apply To Segment".
int PEventsSegmentVolume(int control);
// Segment / Draw: a stroke on the drawing area, "Use This Segment" and "Apply To Segment".
int PEventsSegmentDraw(int control);
// Segment / Repair: clipping repair, smoothing and its power, "Use This Segment" and "Apply To Segment".
int PEventsSegmentRepair(int control);
