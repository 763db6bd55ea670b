// Voice slots, note tables, source waves and the keyboard note primitive.
#include "engine/sample.h"

#include <algorithm>

// ---- voice slots ----------------------------------------------------------------------------------
TAudioSample Sample[SampleVoices];
int16_t* AudioPtr[SampleVoices] = {};
int SampleOk[SampleVoices] = {};
std::string SampleName[SampleVoices];
std::string SampleFilename[SampleVoices];
int SampleHarmonics[SampleVoices][SampleSegments][SampleHarmonicCount + 1] = {};

// ---- selection and settings ------------------------------------------------------------------------
int SampleCurrentVoice = 0;
int SampleCurrentHarmonic = 1;
int SampleSource = 0;
int SampleSourceVoice = 0;
int SampleClip = 0;
int SampleOctave = 3;
int SampleNote = -1;
uint8_t SampleVolume = 255;
int SamplePan = 0;
float SampleMasterVolume = 0.7f;
uint8_t SampleEndpoint = 0;
uint8_t SampleSmoothPower = 0;
uint8_t SampleSaveType = 0;
uint8_t SampleSubSaveType = 0;
std::string SampleFile;
std::string SampleSaveFile;
std::string SampleOverrideFilename;
std::string SampleLastLoadedFile;
TAudioSample SampleTempLoad;
std::string SampleEditError;
const char* const SampleNoMemory = "Not enough memory";
std::string SampleNotDone;

// ---- work buffers ----------------------------------------------------------------------------------
int16_t SegmentClipboardPtr[129] = {};
int16_t SegmentVolumeClipPtr[515] = {};
TAudioSample SampleSegment;
int16_t* SegmentPtr = nullptr;
TAudioSample SampleLoop;
int16_t* SampleLoopPtr = nullptr;
TSound SoundLoop;
TChannel ChannelLoop;

// ---- note tables ---------------------------------------------------------------------------------------
// Octaves 0 to 5 carry two decimals; from octave 6 on the four significant figures are whole numbers.
const float SampleNoteFrequency[SampleNoteCount] = {
    16.35f, 17.32f, 18.35f, 19.45f, 20.6f,  21.83f, 23.12f, 24.5f,  25.96f, 27.5f,  29.14f, 30.87f, 32.7f,  34.65f,
    36.71f, 38.89f, 41.2f,  43.65f, 46.25f, 49.0f,  51.91f, 55.0f,  58.27f, 61.74f, 65.41f, 69.3f,  73.42f, 77.78f,
    82.41f, 87.31f, 92.5f,  98.0f,  103.8f, 110.0f, 116.5f, 123.5f, 130.8f, 138.6f, 146.8f, 155.6f, 164.8f, 174.6f,
    185.0f, 196.0f, 207.7f, 220.0f, 233.1f, 246.9f, 261.6f, 277.2f, 293.7f, 311.1f, 329.6f, 349.2f, 370.0f, 392.0f,
    415.3f, 440.0f, 466.2f, 493.9f, 523.3f, 554.4f, 587.3f, 622.3f, 659.3f, 698.5f, 740.0f, 784.0f, 830.6f, 880.0f,
    932.3f, 987.8f, 1047,   1109,   1175,   1245,   1319,   1397,   1480,   1568,   1661,   1760,   1865,   1976,
    2093,   2217,   2349,   2489,   2637,   2794,   2960,   3136,   3322,   3520,   3729,   3951,   4186,   4435,
    4699,   4978,   5274,   5588,   5920,   6272,   6645,   7040,   7459,   7902,
};
float SamplePureNotes[SampleNoteCount + 1] = {};
float SampleNotes[9][17] = {};

// ---- key maps, piano key tables, source waves -------------------------------------------------------------
uint8_t SampleChannelVoice[9][SampleNoteCount] = {};
uint8_t SampleChannelNote[9][SampleNoteCount] = {};
int SampleCorrectWhiteKey[7] = {0, 2, 4, 5, 7, 9, 11};
int SampleCorrectBlackKey[6] = {1, 3, 6, 8, 10, 11};
int STSource[4][128] = {};

int SampleModuleInit() {
  static bool done = false;
  if (done) return 0;
  done = true;
  Print("sample Setup");
  SampleSegment = CreateAudioSample(1024, 44100, SF_MONO16LE);
  SegmentPtr = SampleSegment ? SampleSegment->samples : nullptr;
  return 0;
}

int SampleReset() {
  for (int v = 0; v < SampleVoices; v++) {
    Sample[v] = nullptr;
    AudioPtr[v] = nullptr;
  }
  SampleCurrentVoice = 0;
  SampleCurrentHarmonic = 1;
  SampleSource = 0;
  SampleSourceVoice = 0;
  SampleClip = 0;
  SampleOctave = 3;
  SampleNote = -1;
  SampleVolume = 255;
  SamplePan = 0;
  SampleMasterVolume = 0.7f;
  SampleEndpoint = 0;
  SampleSmoothPower = 0;
  SampleSaveType = 0;
  SampleSubSaveType = 0;
  SampleFile.clear();
  SampleSaveFile.clear();
  SampleOverrideFilename.clear();
  SampleLastLoadedFile.clear();
  SampleTempLoad = nullptr;
  SampleEditError.clear();
  SampleNotDone.clear();
  SampleLoop = nullptr;
  SampleLoopPtr = nullptr;
  SoundLoop = nullptr;
  ChannelLoop = nullptr;
  return SampleSetup();
}

int SampleSetup() {
  for (int v = 0; v < 8; v++) SampleSet("", v);

  int k = 0;
  for (int o = 0; o <= 8; o++) {
    for (int j = 0; j < 12; j++) {
      float f = SampleNoteFrequency[k];
      SampleNotes[o][j] = f / 220.0f;
      if (j < 5) SampleNotes[o][12 + j] = f / 110.0f;
      SamplePureNotes[k] = f / 220.0f;
      k++;
    }
    for (int n = 0; n < 108; n++) {
      SampleChannelVoice[o][n] = static_cast<uint8_t>(o);
      SampleChannelNote[o][n] = static_cast<uint8_t>(n);
    }
  }

  // The sine steps 2.83 degrees as a single-precision value, so 128 points span a little more
  // than one cycle and never quite reach full scale; stored voices were computed from exactly these.
  int saw = 0;
  int tri = 0;
  for (int i = 0; i < 128; i++) {
    SegmentClipboardPtr[i] = 0;
    SegmentVolumeClipPtr[i] = 0;
    SegmentVolumeClipPtr[128 + i] = 0;

    float angle = static_cast<float>(i) * 2.83f;
    STSource[0][i] = static_cast<int>(Sin(static_cast<double>(angle)) * 32768.0);

    STSource[3][i] = saw;
    saw += 512;
    if (saw >= 32767) saw = -32767;

    STSource[2][i] = tri;
    if (i < 32 || i > 95) {
      tri += 1023;
    } else {
      tri -= 1023;
    }

    STSource[1][i] = i < 64 ? 32767 : -32767;
  }
  return 0;
}

int SampleSet(const std::string& file, int voice) {
  if (voice < 0 || voice >= 8) return 0;
  std::fill(&SampleHarmonics[voice][0][0], &SampleHarmonics[voice][0][0] + 128 * 49, 0);
  // A slot is never marked as holding a voice without a buffer, and its data address always
  // follows its buffer.
  AudioPtr[voice] = Sample[voice] ? Sample[voice]->samples : nullptr;
  if (file.empty() || !Sample[voice]) {
    SampleOk[voice] = 0;
    SampleName[voice] = "";
    SampleFilename[voice] = "";
    return 0;
  }
  SampleOk[voice] = 1;
  SampleFilename[voice] = file;
  SampleName[voice] = StripExt(StripDir(file));
  // The name from a "RLND" chunk belongs to the one file it came from: use it once, then drop it
  // so the next voice created or loaded gets its own name.
  if (!SampleOverrideFilename.empty()) {
    SampleName[voice] = SampleOverrideFilename;
    SampleOverrideFilename = "";
  }
  return 0;
}

int SampleCreate(const std::string& name, const std::string& name2, int length) {
  (void)name2;
  int v = SampleCurrentVoice;
  if (v < 0 || v >= 8) return 0;
  Sample[v] = CreateAudioSample(length, 44100, SF_MONO16LE);
  AudioPtr[v] = Sample[v] ? Sample[v]->samples : nullptr;
  if (!Sample[v]) {
    if (length > 0) SampleEditError = SampleNoMemory;
    SampleSet("", v);
  } else {
    SampleSet(name, v);
  }
  return 0;
}

void SampleRecordNotDone(const std::string& what) {
  if (SampleNotDone.empty()) SampleNotDone = what;
}

bool SampleShortOfMemory(long long before, const char* what) {
  if (AudioMemoryShortfalls() == before) return false;
  SampleRecordNotDone(what);
  return true;
}

int16_t* SampleWritable(const TAudioSample& buffer) {
  if (!buffer) return nullptr;
  int16_t* data = OwnSamples(buffer);
  if (data == nullptr) {
    // No memory for a copy the notes can keep: the edit goes first, and the notes of that data stop,
    // so that it is no longer shared and can be written where it is.
    StopChannelsOf(buffer);
    data = OwnSamples(buffer);
  }
  if (data == nullptr) {
    SampleEditError = SampleNoMemory;
    return nullptr;
  }
  for (int v = 0; v < SampleVoices; v++)
    if (Sample[v] == buffer) AudioPtr[v] = data;
  if (SampleSegment == buffer) SegmentPtr = data;
  if (SampleLoop == buffer) SampleLoopPtr = data;
  return data;
}

float SampleGetNote(int n) {
  if (n < 0 || n > 16) return 0.0f;
  int o = std::clamp(SampleOctave, 0, 8);
  if (n <= 11) return SampleNotes[o][n];
  if (o == 8) return SampleNotes[8][11];
  return SampleNotes[o + 1][n - 12];
}

int SampleOctaveUp() {
  if (SampleOctave < 7) SampleOctave++;
  return 0;
}

int SampleOctaveDown() {
  if (SampleOctave > 0) SampleOctave--;
  return 0;
}

int SamplePlaySound(const TSound& sound, float rate, int note, uint8_t volume, int absolute) {
  if (!sound) return 0;
  if (absolute != 0) {
    if (note < 0 || note >= 108) return 0;
    rate = SampleNotes[note / 12][note % 12];
  } else if (rate < 0.0f) {
    if (note < 0 || note > 16) return 0;
    rate = SampleGetNote(note);
  }
  const long long before = AudioMemoryShortfalls();
  TChannel channel = CueSound(sound, nullptr);
  if (!channel) {
    SampleShortOfMemory(before, "play the note");
    return 0;
  }
  float gain = static_cast<float>(volume) / 255.0f * SampleMasterVolume;
  SetChannelRate(channel, rate);
  SetChannelVolume(channel, gain);
  ResumeChannel(channel);
  return 0;
}
