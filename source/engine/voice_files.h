// Voice files: parsing WAV, AIFF/AIFC and raw sample bytes, loading files so parsed into the current
// voice slot (or into the open page's preview buffer), and writing the current voice as WAV or as
// "Roland .Wav" (WAV with an "RLND" chunk that carries the voice name and length).
//
// Every reader is safe on any input: it never reads past its file or its buffer, never divides by a
// frame size of zero, never loops on a chunk walk that does not advance, never allocates more than the
// file can fill, and never makes a voice over the ceiling below. A file that cannot be opened is a failed
// load, never the end of the program.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform.h"

// ---- the ceiling on a voice --------------------------------------------------------------------------
// Sizes of the written forms, for a voice of `dataBytes` bytes of sample data.
constexpr int SampleWavHeaderBytes = 44;
constexpr int SampleRolandHeaderBytes = 672;
constexpr int SampleRlndPayloadBytes = 620;

// The most 16-bit sample data one voice may hold, in bytes: 2^31 - 1 less the "Roland .Wav" header,
// 2,147,482,975 bytes (536,870,743 stereo or 1,073,741,487 mono frames, over three hours of 44.1 kHz
// stereo). A voice's frame count is an int, its length in bytes is counted in ints (the title bar, the
// platform's byte counts of streams and banks), and the writers put its data size plus their header into
// 32-bit RIFF fields: a voice any larger could not be counted, shown or saved again. Every reader, the
// preview and the raw loaders check a file against it from the header or the file's size, before they
// allocate or read anything; a file over it is refused at once and the voice in the slot stays.
constexpr long long SampleMaxVoiceBytes = 2147483647LL - SampleRolandHeaderBytes;
// True when a voice of `frames` frames of `channels` 16-bit words stays under the ceiling.
constexpr bool SampleVoiceFits(long long frames, int channels) {
  return frames >= 0 && channels >= 1 && channels <= 2 && frames <= SampleMaxVoiceBytes / (2 * channels);
}

// ---- the preview ---------------------------------------------------------------------------------------
// The most frames a preview reads and keeps: 1,048,576 (23.8 s at 44.1 kHz, 4 MB of stereo), plenty
// to judge a sound by. A note key or "Preview" on the open page sounds the start of a longer file, read
// through the readers and at the rate "Open File" would use, so it answers at once and holds a few
// megabytes whatever the file's size.
constexpr long long SamplePreviewFrames = 1LL << 20;

// ---- parsing file bytes --------------------------------------------------------------------------------
// What a reader made of a file's bytes: a buffer of 16-bit mono or stereo frames at the rate the file
// declares (44100 Hz for raw data, which declare none), and the voice name of an "RLND" chunk ("" when
// the file has none). Nothing else is handed from one reader to the next.
struct TVoiceData {
  TAudioSample buffer;  // Null: nothing the reader takes, or more than a voice may hold
  std::string name;
};

// RIFF WAVE: 8-bit (unsigned, widened) and 16-bit PCM, mono or stereo, as format tag 1 or as the
// extensible tag 0xFFFE with the PCM sub-format. The last "data" chunk that can be read is taken.
TVoiceData SampleParseWav(std::span<const uint8_t> bytes);
// AIFF / AIFC ("FORM" with "COMM" and "SSND"), 16-bit mono or stereo; AIFC data by their compression
// type: "NONE" and "twos" big-endian, "sowt" little-endian, others not read.
TVoiceData SampleParseAif(std::span<const uint8_t> bytes);
// Raw data: every byte a signed 8-bit sample (b x 256); at least two bytes make a voice.
TVoiceData SampleParseRaw8(std::span<const uint8_t> bytes);
// Raw data: 16-bit samples, little-endian, or big-endian when swap != 0; an odd last byte is not used.
TVoiceData SampleParseRaw16(std::span<const uint8_t> bytes, int swap);

// ---- loading a voice ------------------------------------------------------------------------------
// Each loader reads its file into a new buffer and only then replaces the voice in the current slot (or
// the preview buffer SampleTempLoad when temp != 0): a file that cannot be read, holds nothing a reader
// takes or passes the ceiling leaves the slot exactly as it was. Each returns 1 when it loaded, else 0.
// Every voice keeps the rate its file declares, whichever reader read it.

// By the extension: "aif" through the own AIFF/AIFC reader, "vcd" as raw 8-bit data, "wav" through the
// platform's sound loader with the "RLND" name of the own header walk, anything else through the
// platform's sound loader. "wav" and "aif" fall back on the other reader when the first takes nothing.
int SampleLoad(const std::string& file);
// The start of what SampleLoad would load, into the preview buffer SampleTempLoad (Null when nothing):
// the same readers, the same fallback, the same rate, its first SamplePreviewFrames frames; a file
// SampleLoad refuses as too large is refused too. No voice slot and no voice name changes.
int SampleLoadPreview(const std::string& file);
// What the platform's sound loader alone makes of a file, as the open page's "Preview" plays it: its
// first SamplePreviewFrames frames at the rate every reader gives the file; Null when nothing.
TAudioSample SampleLoadPlatformPreview(const std::string& file);
// One RIFF WAVE file, the voice named by its "RLND" chunk when it has one (voice loads only). With
// preview != 0 only the first SamplePreviewFrames frames are read.
int SampleLoadWav(const std::string& file, int temp, int preview);
// One AIFF or AIFC file; with preview != 0 only its first SamplePreviewFrames frames.
int SampleLoadAif(const std::string& file, int temp, int preview);

// Big-endian numbers of AIFF files.
long long SampleReadLong(const TStream& stream);       // 4 bytes, unsigned 32-bit value
int SampleReadShort(const TStream& stream);            // 2 bytes, unsigned 16-bit value
std::string SampleReadPString(const TStream& stream);  // skips a 4-byte field, returns ""
int SampleReadRlndInt(const TStream& stream);          // 4 bytes little-endian, low three bytes

// ---- raw loaders --------------------------------------------------------------------------------------
// Every byte of the file as one signed 8-bit sample. temp = 0: a new mono voice in the current slot,
// which also becomes SampleTempLoad; temp != 0: the preview buffer only, the first SamplePreviewFrames
// bytes (Null when nothing was read).
int SampleLoadAs8Bit(const std::string& file, int temp);
// The whole file as 16-bit mono samples, little-endian, or big-endian when swap != 0.
int SampleLoadAs16Bit(const std::string& file, int swap);
// The data the platform's sound loader makes of the file, re-read as 8-bit samples with the two bytes
// of every pair in reversed order ("8bit Wav Rev").
int SampleLoadAs8BitRev(const std::string& file);
// Reads up to `bytes` bytes from the stream into the current voice's sample data (never more than the
// voice holds). Returns 0.
int SampleLoadRaw(const TStream& stream, long long bytes);

// ---- writing the current voice ---------------------------------------------------------------------
// Plain PCM WAV of the current voice (mono or stereo 16-bit at the voice's own rate). Returns 1 when
// the whole file was written, 0 when the slot is empty, the voice is not 16-bit, or any write or the
// close failed; an existing file is replaced only by a complete new one.
int SampleSaveWav(const std::string& file);
// The same with a 620-byte "RLND" chunk between "fmt " and "data" holding the voice name (16
// characters, blank-padded) and the voice length.
int SampleSaveRolandWav(const std::string& file);
// Why the last of these saves wrote nothing, in words to show the user (the system's own, such as "No
// space left on device", when the file could not be written); "" after one that wrote its file.
extern std::string SampleSaveError;
