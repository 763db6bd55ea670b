// Mixer page: the 32 playback channels as four banks of eight strips (bank = sequence lane, strip =
// track), each with pan, volume, solo and mute, and the master volume. One strip at most is soloed in
// the whole mixer. Playback started on another song page goes on while the mixer is shown.
#include <algorithm>
#include <string>

#include "app/page_controls.h"
#include "app/page_switching.h"
#include "app/song_pages.h"
#include "engine/sample.h"
#include "engine/song.h"
#include "screen/controls.h"

namespace {

constexpr int MasterFaderRef = 160;

// The Ref of strip k's (1..8) label is 10k; its pan input, fader, meter, "Solo" and "Mute" follow.
constexpr int PanOffset = 1;
constexpr int FaderOffset = 2;
constexpr int MeterOffset = 3;
constexpr int SoloOffset = 5;
constexpr int MuteOffset = 6;

TControl* Find(int ref) { return PageFind(MixerPage, ref); }

TControl* Strip(int strip, int offset) { return Find(10 * (strip + 1) + offset); }

int Bank() { return std::min<int>(SongChannelMasterBank, SongBanks - 1); }

void RecomputeGains() {
  for (int b = 0; b < SongBanks; b++) {
    for (int i = 0; i < SongStrips; i++) {
      const bool soloedAway = SongChannelSolo != 255 && SongChannelSolo != 8 * b + i;
      SongChannelMasterSoloMute[b][i] = SongChannelMasterMute[b][i] == 1 || soloedAway ? 0.0f : 1.0f;
    }
  }
}

void ChooseBank(int bank) {
  for (int r = 1; r <= SongBanks; r++) {
    if (TControl* button = Find(r)) button->Selected = r == bank + 1 ? 1 : 0;
  }
  SongChannelMasterBank = static_cast<uint8_t>(bank);
  for (int s = 0; s < SongStrips; s++) {
    if (TControl* label = Strip(s, 0)) label->Text = std::to_string(8 * bank + s + 1);
    if (TControl* pan = Strip(s, PanOffset)) {
      pan->thumbX = bank;
      pan->thumbY = s;
      pan->n_Pos = static_cast<int>(SongChannelMasterPan[bank][s]);
    }
    if (TControl* fader = Strip(s, FaderOffset)) fader->n_Pos = static_cast<int>(SongChannelMasterVolume[bank][s]);
    if (TControl* meter = Strip(s, MeterOffset)) {
      meter->thumbX = bank;
      meter->thumbY = s;
    }
    if (TControl* solo = Strip(s, SoloOffset)) solo->Selected = SongChannelMasterSolo[bank][s];
    if (TControl* mute = Strip(s, MuteOffset)) mute->Selected = SongChannelMasterMute[bank][s];
  }
}

void ToggleSolo(TControl& button, int bank, int strip) {
  const bool was = SongChannelMasterSolo[bank][strip] != 0;
  for (auto& row : SongChannelMasterSolo) std::fill(std::begin(row), std::end(row), uint8_t{0});
  for (int s = 0; s < SongStrips; s++) {
    if (TControl* solo = Strip(s, SoloOffset)) solo->Selected = 0;
  }
  SongChannelSolo = 255;
  if (!was) {
    SongChannelMasterSolo[bank][strip] = 1;
    button.Selected = 1;
    SongChannelSolo = static_cast<uint8_t>(8 * bank + strip);
  }
  RecomputeGains();
}

}  // namespace

int PEventsSongVolume(int control) {
  if (control < 0 || control >= UIControlCount) return 0;
  TControl& c = UIPageData[control];
  const int bank = Bank();
  const int strip = c.Ref / 10 - 1;
  const bool stripControl = c.Ref >= 10 && strip < SongStrips;

  if (c.Ref >= 1 && c.Ref <= SongBanks) {
    ChooseBank(c.Ref - 1);
  } else if (c.Ref == MasterFaderRef) {
    SampleMasterVolume = static_cast<float>(c.n_Pos) * 0.01f;
  } else if (stripControl) {
    switch (c.Ref % 10) {
      case PanOffset: SongChannelMasterPan[bank][strip] = static_cast<float>(std::clamp(c.n_Pos, -100, 100)); break;
      case FaderOffset: SongChannelMasterVolume[bank][strip] = static_cast<float>(std::clamp(c.n_Pos, 0, 99)); break;
      case SoloOffset: ToggleSolo(c, bank, strip); break;
      case MuteOffset:
        SongChannelMasterMute[bank][strip] = SongChannelMasterMute[bank][strip] == 0 ? 1 : 0;
        c.Selected = SongChannelMasterMute[bank][strip];
        RecomputeGains();
        break;
      default: break;
    }
  }
  UIRedraw();
  return 0;
}
