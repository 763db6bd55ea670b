// Sounding pattern and sequence steps through the mixer, the step timer and the level meters.
#include "engine/sequencer_playback.h"

#include <algorithm>

#include "engine/sample.h"
#include "engine/song.h"

namespace {

constexpr float kPercent = 0.01f;
constexpr float kMeterFall = 0.3f;

int PatternLength(int p) { return SongNotes[p] * SongBeats[p]; }

// Sounds one cell of pattern p on mixer strip `track` of bank `bank`; nothing for an empty cell, a
// step past the pattern's end or an empty voice slot.
void PlayCell(int p, int track, int step, int bank) {
  int n = SongNote[p][track][step];
  if (n == SongEmpty || n >= SampleNoteCount) return;
  if (step >= PatternLength(p)) return;
  int voiceNumber = SongVoice[p][track];
  if (voiceNumber > 8) return;
  int v = SampleChannelVoice[voiceNumber][n];
  if (v >= SampleVoices) return;
  const long long before = AudioMemoryShortfalls();
  TSound sound = LoadSound(Sample[v], 0);
  if (!sound) {
    SampleShortOfMemory(before, "play the step");
    return;
  }
  int rateNote = SampleChannelNote[v][n];
  float rate = SamplePureNotes[std::min(rateNote, SampleNoteCount)];

  float level = SongVolume[p][track][step] / 255.0f * SongChannelMasterVolume[bank][track] * kPercent;
  float out = level * SampleMasterVolume;
  int panInt = static_cast<int>(SongPan[p][track][step] + SongChannelMasterPan[bank][track]);
  float pan = std::clamp(panInt, -100, 100) / 100.0f;
  TChannel channel = CueSound(sound, nullptr);
  if (!channel) {
    SampleShortOfMemory(before, "play the step");
    return;
  }
  SongChannelVolumeSet(out, level, static_cast<float>(SongPan[p][track][step]), bank, track);
  SetChannelRate(channel, rate);
  SetChannelPan(channel, pan);
  SetChannelVolume(channel, out * SongChannelMasterSoloMute[bank][track]);
  ResumeChannel(channel);
}

bool ValidStep(int step) { return step >= 0 && step < SongPatternSteps; }

}  // namespace

int SongStart(uint8_t mode) {
  SongPlaying = mode;
  if (SongTimer) StopTimer(SongTimer);
  StopScheduledChannels();
  // A zero or negative tempo would ask the platform for a timer that never ticks sensibly.
  SongTimer = SongBpm > 0 ? CreateTimer(SongBpm / 15.0) : nullptr;
  if (SongBpm > 0 && !SongTimer) {
    // Nothing would ever step: not playing, and said as anything else short of memory is.
    SongPlaying = 0;
    SampleRecordNotDone("start playing");
  }
  return 0;
}

int SongPlayedOut() {
  if (SongTimer) StopTimer(SongTimer);
  SongPlaying = 0;
  SongChannelVolumeStop();
  return 0;
}

int StopSong() {
  SongPlayedOut();
  StopScheduledChannels();
  return 0;
}

int SongChannelVolumeSet(float master, float level, float pan, int bank, int strip) {
  if (bank < 0 || bank >= SongBanks || strip < 0 || strip >= SongStrips) return 0;
  if (level > SongChannelVolume[bank][strip]) SongChannelVolume[bank][strip] = level;
  if (master > SongMasterVolume) SongMasterVolume = master;
  SongChannelPan[bank][strip] = pan;
  return 0;
}

int SongChannelVolumeUpdate() {
  for (auto& bank : SongChannelVolume) {
    for (float& meter : bank) {
      meter -= kMeterFall;
      if (meter < 0.0f) meter = 0.0f;
    }
  }
  SongMasterVolume -= kMeterFall;
  if (SongMasterVolume < 0.0f) SongMasterVolume = 0.0f;
  return 0;
}

int SongChannelVolumeStop() {
  for (auto& bank : SongChannelVolume) std::fill(std::begin(bank), std::end(bank), 0.0f);
  return 0;
}

int SongSetNote(int pattern, int track, int step, int note, uint8_t volume, int pan) {
  if (pattern < 0 || pattern >= SongPatterns || track < 0 || track >= SongTracks || !ValidStep(step)) return 0;
  SongNote[pattern][track][step] = static_cast<uint8_t>(note & 255);
  SongVolume[pattern][track][step] = volume;
  SongPan[pattern][track][step] = pan;
  return 0;
}

int SongPlayVoice(int track, int note, int absolute) {
  if (track < 0 || track >= SongTracks || SongPattern < 0 || SongPattern >= SongPatterns) return 0;
  int n = absolute == 0 ? SampleOctave * 12 + note : note;
  SampleNote = absolute == 0 ? note : note % 12;
  // A note off the table reaches no key map and sounds nothing.
  if (note < 0 || n < 0 || n >= SampleNoteCount) return 0;

  int voiceNumber = SongVoice[SongPattern][track];
  if (voiceNumber > 8) return 0;
  int v = SampleChannelVoice[voiceNumber][n];
  if (v >= SampleVoices) return 0;
  const long long before = AudioMemoryShortfalls();
  TSound sound = LoadSound(Sample[v], 0);
  TChannel channel = sound ? CueSound(sound, nullptr) : nullptr;
  if (!channel) {
    SampleShortOfMemory(before, "play the note");
    return 0;
  }
  SetChannelRate(channel, SamplePureNotes[std::min<int>(SampleChannelNote[v][n], SampleNoteCount)]);
  ResumeChannel(channel);
  return 0;
}

int SongPlayVoices(int seq, int pos, int step) {
  for (int lane = 0; lane < SongLanes; ++lane) PatternPlayVoicesMute(seq, pos, lane, step);
  return 0;
}

int PatternPlayVoicesMute(int seq, int pos, int lane, int step) {
  if (seq < 0 || seq >= SongSequences || pos < 0 || pos >= SongSequencePositions) return 0;
  if (lane < 0 || lane >= SongLanes || !ValidStep(step)) return 0;
  int p = SongSequencePosition[seq][pos][lane];
  if (p == SongEmpty || p >= SongPatterns) return 0;
  for (int t = 0; t < SongTracks; ++t) {
    if (SongSequenceMute[seq][pos][lane][t] != 0) continue;
    PlayCell(p, t, step, lane);
  }
  return 0;
}

int PatternPlayVoices(int pattern, int step) {
  if (pattern < 0 || pattern >= SongPatterns || !ValidStep(step)) return 0;
  // Four mixer banks serve sixteen patterns: patterns 0..3 own banks 0..3, the others share them.
  int bank = pattern % SongBanks;
  for (int t = 0; t < SongTracks; ++t) PlayCell(pattern, t, step, bank);
  return 0;
}
