// Judging when the steps of a pattern were heard, as the end-to-end timing journey judges them. The
// disk audio driver is no clock: it oversleeps now and then and never makes that up, so after a stall
// every later onset is shifted for good. One grid fitted through all onsets would count that shift
// against every one of them; instead each onset is held against the grid of its own neighbourhood,
// and the onsets heard in or shortly after a stall are left out.
#pragma once

#include <cstddef>
#include <vector>

namespace steponsets {

// A stretch in which the driver wrote nothing: the last arrival before it and the first after it, in ms.
struct Stall {
  double from = 0, to = 0;
};

struct Judgement {
  std::vector<double> offGrid;  // ms from its neighbours' grid, for each onset judged, in step order
  int leftOut = 0;              // onsets heard in the window of a stall
  int tooFewNeighbours = 0;     // onsets with fewer than `neighbours` onsets left in around them
  double period = 0;            // ms per step: the common slope of the runs of onsets between stalls
};

// `heard[k]` is when step k was heard, in ms. An onset within [from - 1, to + afterStallMs] of a stall
// is left out. Every other onset is compared with the least-squares line through its neighbours: the
// onsets up to `neighbours` steps on either side of it, up to the nearest one left out, when there are
// at least `neighbours` of them.
inline Judgement JudgeOnsets(const std::vector<double>& heard, const std::vector<Stall>& stalls, double afterStallMs,
                             int neighbours = 8) {
  const int n = static_cast<int>(heard.size());
  std::vector<bool> in(heard.size(), true);
  Judgement j;
  for (int k = 0; k < n; k++) {
    for (const Stall& s : stalls)
      if (heard[k] >= s.from - 1 && heard[k] <= s.to + afterStallMs) in[k] = false;
    if (!in[k]) j.leftOut++;
  }

  // Sums about the mean of a set of (step, time) points.
  struct Sums {
    double n = 0, k = 0, t = 0, kk = 0, kt = 0;
    void Add(double step, double time) { n++, k += step, t += time, kk += step * step, kt += step * time; }
    double Sxx() const { return kk - k * k / n; }
    double Sxy() const { return kt - k * t / n; }
  };

  for (int k = 0; k < n; k++) {
    if (!in[k]) continue;
    // A neighbourhood ends where onsets are left out: past a stall, every onset is shifted.
    Sums near;
    for (int i = k - 1; i >= 0 && i >= k - neighbours && in[i]; i--) near.Add(i, heard[i]);
    for (int i = k + 1; i < n && i <= k + neighbours && in[i]; i++) near.Add(i, heard[i]);
    if (near.n < neighbours || near.Sxx() <= 0) {
      j.tooFewNeighbours++;
      continue;
    }
    const double slope = near.Sxy() / near.Sxx();
    const double at = near.t / near.n + slope * (k - near.k / near.n);
    j.offGrid.push_back(heard[k] > at ? heard[k] - at : at - heard[k]);
  }

  // The period: one slope for every run of onsets left in, each run with its own offset.
  double sxy = 0, sxx = 0;
  for (int k = 0; k < n;) {
    Sums run;
    for (; k < n && in[k]; k++) run.Add(k, heard[k]);
    if (run.n >= 2) sxy += run.Sxy(), sxx += run.Sxx();
    while (k < n && !in[k]) k++;
  }
  j.period = sxx > 0 ? sxy / sxx : 0;
  return j;
}

}  // namespace steponsets
