// Voice files: reading WAV, AIFF/AIFC and raw sample files into the current voice slot (or into the
// open page's preview buffer), and writing the current voice as WAV or as "Roland .Wav" (WAV with an
// "RLND" chunk that carries the voice name and length).
//
// Every reader is safe on any input: it never reads past its file or its buffer, never divides by a
// frame size of zero, never loops on a chunk walk that does not advance, and never allocates more
// than the file can fill. A file that cannot be opened is a failed load, never the end of the program.
#pragma once

#include <cstdint>
#include <string>

#include "platform.h"

// ---- loading a voice ------------------------------------------------------------------------------
// Loads `file` into the current voice slot by its extension: "aif" through the own AIFF/AIFC reader,
// "vcd" as raw 8-bit data, "wav" through the own WAV reader (for its "RLND" name) and then the
// platform's sound loader, anything else through the platform's sound loader. A failed load leaves
// the slot empty. Returns 0.
int SampleLoad(const std::string& file);

// One RIFF WAVE file into the current slot (temp = 0) or into SampleTempLoad (temp != 0). Takes 8-bit
// and 16-bit PCM, mono or stereo; the buffer is 16-bit at 44100 Hz whatever rate the file declares.
// The voice name of an "RLND" chunk names the loaded voice (voice loads only). Returns 0.
int SampleLoadWav(const std::string& file, int temp, int preview);

// One AIFF or AIFC file ("FORM" with "COMM" and "SSND"), 16-bit mono or stereo, into the current slot
// (temp = 0) or SampleTempLoad (temp != 0). AIFC data follow their compression type: "NONE" and
// "twos" big-endian, "sowt" little-endian; other compressions are not loaded. Returns 0.
int SampleLoadAif(const std::string& file, int temp, int preview);

// Creates a 16-bit buffer of `frames` frames at 44100 Hz (`channels` 1 or 2) in the current slot or in
// SampleTempLoad and reads up to `bytes` bytes of sample data into it from the stream's position,
// swapping byte pairs when littleEndian = 0. The frame count is cut to what `bytes` and the rest of
// the stream hold; nothing is made when no whole frame is there. Returns 0.
int SampleLoadAifData(const std::string& file, const TStream& stream, long long frames, long long bytes,
                      int channels, int littleEndian, int temp, int preview);

// Big-endian numbers of AIFF files.
long long SampleReadLong(const TStream& stream);   // 4 bytes, unsigned 32-bit value
int SampleReadShort(const TStream& stream);        // 2 bytes, unsigned 16-bit value
std::string SampleReadPString(const TStream& stream);  // skips a 4-byte field, returns ""
int SampleReadRlndInt(const TStream& stream);      // 4 bytes little-endian, low three bytes

// ---- raw loaders --------------------------------------------------------------------------------------
// Every byte of the file as one signed 8-bit sample (b x 256). temp = 0: a new mono voice in the
// current slot, which also becomes SampleTempLoad; temp != 0: the preview buffer only.
// Returns 1 when loaded, 0 otherwise (a file shorter than 2 bytes, or one that cannot be read); a
// failed voice load leaves the slot empty, a failed preview leaves SampleTempLoad Null.
int SampleLoadAs8Bit(const std::string& file, int temp);
// The whole file as 16-bit mono samples, little-endian, or big-endian when swap != 0; an odd last
// byte is not used. A file too short for one sample, or one that cannot be read, leaves the slot
// empty. Returns 0.
int SampleLoadAs16Bit(const std::string& file, int swap);
// The data the platform's sound loader makes of the file, re-read as 8-bit samples with the two bytes
// of every pair in reversed order ("8bit Wav Rev"). Returns 0; nothing changes when the loader fails.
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

// Sizes of the written forms, for a voice of `dataBytes` bytes of sample data.
constexpr int SampleWavHeaderBytes = 44;
constexpr int SampleRolandHeaderBytes = 672;
constexpr int SampleRlndPayloadBytes = 620;
