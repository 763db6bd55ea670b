// The sound loader is judged by sox: each file is made by sox from known 16-bit data, and sox's own
// reading of the file (as raw 16-bit) is what the loader must return.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "common/memory_reserve.h"
#include "headless.h"
#include "large_files.h"
#include "platform.h"

namespace {

class SoundLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("sox --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "sox is not installed";
    char tmpl[] = "/tmp/corvane_sound_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    if (!dir.empty()) std::system(("rm -rf '" + dir + "'").c_str());
  }

  std::string Path(const std::string& name) const { return dir + "/" + name; }

  // Raw little-endian 16-bit data, `channels` interleaved, a sweep that uses the whole range.
  std::vector<int16_t> Source(int frames, int channels) const {
    std::vector<int16_t> v;
    for (int i = 0; i < frames; ++i)
      for (int c = 0; c < channels; ++c)
        v.push_back(static_cast<int16_t>(std::lround(32000.0 * std::sin(0.05 * i * (c + 1)) + 13 * c)));
    return v;
  }

  void Run(const std::string& cmd) const { ASSERT_EQ(std::system((cmd + " 2>/dev/null").c_str()), 0) << cmd; }

  // Makes `name` with sox from raw data; `options` are sox's output options.
  void Make(const std::string& name, const std::vector<int16_t>& data, int channels, int hertz,
            const std::string& options) const {
    {
      std::ofstream raw(Path("src.raw"), std::ios::binary);
      raw.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size() * 2));
    }
    Run("sox -D -t raw -r " + std::to_string(hertz) + " -e signed-integer -b 16 -L -c " + std::to_string(channels) +
        " '" + Path("src.raw") + "' " + options + " '" + Path(name) + "'");
  }

  // What sox reads from the file, as 16-bit frames with the channel count `channels`.
  std::vector<int16_t> SoxReads(const std::string& name, int channels) const {
    Run("sox -D '" + Path(name) + "' -t raw -e signed-integer -b 16 -L -c " + std::to_string(channels) + " '" +
        Path("judge.raw") + "'");
    std::ifstream in(Path("judge.raw"), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string bytes = ss.str();
    std::vector<int16_t> v(bytes.size() / 2);
    std::memcpy(v.data(), bytes.data(), v.size() * 2);
    return v;
  }

  // Loads `name`, which must take less than `most` bytes of memory on the way (where the kernel tells).
  TAudioSample LoadTakingLessThan(const std::string& name, long long most) const {
    const bool peakKnown = largefiles::ResetPeakMemory();
    const long long resident = largefiles::ResidentMemory();
    TAudioSample s = LoadAudioSample(Path(name));
    if (peakKnown) {
      EXPECT_LT(largefiles::PeakMemory() - resident, most) << "memory taken";
    }
    return s;
  }

  // Copies the FLAC file `from`, whose header announces `frames`, to `to` announcing `claim` instead.
  void ClaimFrames(const std::string& from, uint64_t frames, const std::string& to, uint64_t claim) const {
    std::ifstream in(Path(from), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // STREAMINFO follows "fLaC" and its block header; its total sample count is the low 36 bits of
    // the 8 bytes from its 11th on.
    ASSERT_GT(bytes.size(), 26u);
    uint64_t field = 0;
    for (int i = 18; i < 26; i++) field = field << 8 | static_cast<uint8_t>(bytes[i]);
    ASSERT_EQ(field & 0xFFFFFFFFFull, frames);
    field = (field & ~0xFFFFFFFFFull) | claim;
    for (int i = 25; i >= 18; i--, field >>= 8) bytes[i] = static_cast<char>(field & 0xFF);
    std::ofstream(Path(to), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  static std::vector<int16_t> Data(const TAudioSample& s) {
    return std::vector<int16_t>(s->samples, s->samples + static_cast<size_t>(s->length) * s->Channels());
  }

  std::string dir;
};

TEST_F(SoundLoaderTest, ReadsCommonLayoutsAsSoxDoes) {
  struct Case {
    const char* name;
    int channels, hertz;
    const char* options;
    bool exact;  // holds the 16-bit source unchanged
  } cases[] = {
      {"m16.wav", 1, 44100, "-b 16", true},  {"s16.wav", 2, 22050, "-b 16", true},
      {"m8.wav", 1, 11025, "-b 8", false},   {"m24.wav", 1, 48000, "-b 24", true},
      {"s32.wav", 2, 44100, "-b 32", true},  {"f32.wav", 1, 44100, "-e floating-point -b 32", true},
      {"m16.aiff", 1, 32000, "-b 16", true}, {"s16.aifc", 2, 44100, "-t aifc -b 16", true},
      {"s24.flac", 2, 96000, "-b 24", true}, {"m16.flac", 1, 8000, "-b 16", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto src = Source(300, c.channels);
    Make(c.name, src, c.channels, c.hertz, c.options);
    TAudioSample s = LoadAudioSample(Path(c.name));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->length, 300);
    EXPECT_EQ(s->hertz, c.hertz);
    EXPECT_EQ(s->format, c.channels == 1 ? SF_MONO16LE : SF_STEREO16LE);
    EXPECT_EQ(Data(s), SoxReads(c.name, c.channels));
    if (c.exact) {
      EXPECT_EQ(Data(s), src);
    }
  }
}

TEST_F(SoundLoaderTest, MoreThanTwoChannelsAreMixedDownToStereo) {
  // sox names the speakers of 4- and 6-channel WAV files (quad; 5.1 = FL FR FC LFE BL BR) and leaves
  // 3 channels unnamed. Named speakers go to their side, the centre to both at half weight, the LFE
  // nowhere; unnamed channels alternate left and right. Each side is the weighted mean.
  struct Case {
    const char* name;
    std::vector<int16_t> frame;
    int left, right;
  } cases[] = {
      {"quad.wav", {1000, -2000, 3000, 6000}, (1000 + 3000) / 2, (-2000 + 6000) / 2},
      {"surround.wav", {1000, -2000, 3000, 20000, 500, -500}, 1200, -400},
      {"three.wav", {1000, -2000, 3000}, 2000, -2000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int channels = static_cast<int>(c.frame.size());
    std::vector<int16_t> data;
    for (int i = 0; i < 10; ++i) data.insert(data.end(), c.frame.begin(), c.frame.end());
    Make(c.name, data, channels, 44100, "-b 16");
    TAudioSample s = LoadAudioSample(Path(c.name));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->format, SF_STEREO16LE);
    ASSERT_EQ(s->length, 10);
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(s->samples[2 * i], c.left) << i;
      EXPECT_EQ(s->samples[2 * i + 1], c.right) << i;
    }
  }
}

TEST_F(SoundLoaderTest, ReadsOggVorbis) {
  Make("m.ogg", Source(4410, 1), 1, 44100, "");
  TAudioSample s = LoadAudioSample(Path("m.ogg"));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->format, SF_MONO16LE);
  EXPECT_EQ(s->hertz, 44100);
  EXPECT_NEAR(s->length, 4410, 64);
}

// Float samples past full scale clamp; a NaN is no sample at all and becomes silence, without the
// undefined float-to-int conversion (the sanitizer build of this test would report one).
TEST_F(SoundLoaderTest, FloatSamplesClampAndNanIsSilence) {
  const float nan = std::nanf(""), inf = HUGE_VALF;
  const std::vector<float> in = {nan, inf, -inf, 1.5f, -1.5f, 0.5f, -0.5f, 0.0f, -nan};
  const std::vector<int16_t> want = {0, 32767, -32768, 32767, -32768, 16384, -16384, 0, 0};
  for (const int format :
       {SF_FORMAT_WAV | SF_FORMAT_FLOAT, SF_FORMAT_WAV | SF_FORMAT_DOUBLE, SF_FORMAT_AIFF | SF_FORMAT_FLOAT}) {
    SCOPED_TRACE(format);
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = format;
    SNDFILE* f = sf_open(Path("float.snd").c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    ASSERT_EQ(sf_writef_float(f, in.data(), static_cast<sf_count_t>(in.size())), static_cast<sf_count_t>(in.size()));
    sf_close(f);
    TAudioSample s = LoadAudioSample(Path("float.snd"));
    ASSERT_TRUE(s);
    EXPECT_EQ(Data(s), want);
  }
}

// A file of many channels and few frames takes memory by what it holds: 1,024 channels of 4 frames
// (8 KB of 16-bit data) once took 263 MB of conversion buffers while loading.
TEST_F(SoundLoaderTest, ManyChannelsAndFewFramesTakeLittleMemory) {
  constexpr int channels = 1024, frames = 4;
  for (const int format : {SF_FORMAT_WAV | SF_FORMAT_PCM_16, SF_FORMAT_WAV | SF_FORMAT_PCM_24,
                           SF_FORMAT_AIFF | SF_FORMAT_PCM_32, SF_FORMAT_WAV | SF_FORMAT_FLOAT}) {
    SCOPED_TRACE(format);
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(Path("wide.snd").c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    // Every channel alike at a quarter of full scale: the mixdown gives 8192 on both sides.
    const std::vector<float> data(channels * frames, 0.25f);
    ASSERT_EQ(sf_writef_float(f, data.data(), frames), frames);
    sf_close(f);

    TAudioSample s = LoadTakingLessThan("wide.snd", 4 << 20);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->length, frames);
    EXPECT_EQ(Data(s), std::vector<int16_t>(2 * frames, 8192));
  }
}

// A compressed file whose header announces far more frames than it holds (a FLAC of 2 KB claiming
// 400 million, 800 MB as a sample) reads what it holds, taking memory by that: the claim once became
// the size of one zero-filled buffer.
TEST_F(SoundLoaderTest, AHeaderClaimingFramesItsFileCannotHoldTakesLittleMemory) {
  const auto src = Source(4410, 1);
  Make("honest.flac", src, 1, 44100, "-b 16");
  ClaimFrames("honest.flac", 4410, "claim.flac", 400'000'000);
  TAudioSample s = LoadTakingLessThan("claim.flac", 16 << 20);
  ASSERT_TRUE(s);
  EXPECT_EQ(Data(s), src);
}

// Ten minutes of silence as FLAC announce hundreds of frames per byte of their file, as a lying header
// does, yet they are honest: the voice is read straight into one buffer of its size, its peak near
// that buffer, not a gathered copy beside it (the peak was twice the voice). A header claiming twice
// what such a file holds is believed as the frames come, and the voice gives back the room it did not
// use.
TEST_F(SoundLoaderTest, LongSilenceTakesOneBufferOfItsSize) {
  constexpr long long frames = 44100LL * 600;
  Run("sox -n -r 44100 -c 1 '" + Path("silence.flac") + "' trim 0 600");
  ASSERT_GT(frames, static_cast<long long>(std::filesystem::file_size(Path("silence.flac"))) * 16);
  const size_t voiceBytes = frames * 2;
  {
    TAudioSample s = LoadTakingLessThan("silence.flac", voiceBytes * 5 / 4);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->length, frames);
    EXPECT_EQ(Data(s), std::vector<int16_t>(frames, 0));
  }
  ClaimFrames("silence.flac", frames, "double.flac", frames * 2);
  TAudioSample s = LoadAudioSample(Path("double.flac"));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->length, frames);
  EXPECT_EQ(s->storage->size(), voiceBytes);
  EXPECT_EQ(s->storage->capacity(), voiceBytes);
}

// A file whose buffer grows as its frames come (ten minutes of silence in a few KB, its claim believed
// once a sixteenth of it has come): the grown buffer is taken only where it leaves the memory reserve's
// room and the low room under the limit, so the read gives Null, counted as a shortfall, where the
// whole voice would not leave them, and the voice where it would.
TEST_F(SoundLoaderTest, AGrowingBufferTakesOnlyTheRoomItMay) {
  constexpr long long frames = 44100LL * 600;
  Run("sox -n -r 44100 -c 1 '" + Path("silence.flac") + "' trim 0 600");
  constexpr long long both = platform_internal::kMemoryReserveBytes + platform_internal::kMemoryLowRoom;
  const struct {
    long long room;  // beside everything but the reserve
    bool read;
  } cases[] = {{both + 2 * frames - 1, false}, {both + 2 * frames, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.room);
    MemoryReserveStart();
    headless::SetAddressRoom(c.room);
    const long long before = AudioMemoryShortfalls();
    TAudioSample s = LoadAudioSample(Path("silence.flac"));
    headless::SetAddressRoom(-1);
    EXPECT_EQ(s != nullptr, c.read);
    EXPECT_EQ(AudioMemoryShortfalls() - before, c.read ? 0 : 1);
    if (s) {
      EXPECT_EQ(s->length, frames);
    }
  }
  MemoryReserveStart();
}

// Asked for its first frames, the loader reads those and no more, in every reading path; a file over
// the limit in bytes is still refused from its header, however few frames are asked for.
TEST_F(SoundLoaderTest, ReadsTheFirstFramesItIsAskedFor) {
  const struct {
    const char* name;
    int channels;
    const char* options;
  } cases[] = {
      {"m16.wav", 1, "-b 16"},  {"s24.wav", 2, "-b 24"},
      {"s32.aiff", 2, "-b 32"}, {"f32.wav", 1, "-e floating-point -b 32"},
      {"m16.flac", 1, "-b 16"}, {"six.wav", 6, "-b 16"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Make(c.name, Source(3000, c.channels), c.channels, 44100, c.options);
    const TAudioSample whole = LoadAudioSample(Path(c.name));
    ASSERT_TRUE(whole);
    ASSERT_EQ(whole->length, 3000);
    const int out = whole->Channels();
    for (const long long first : {1LL, 100LL, 2999LL}) {
      const TAudioSample start = LoadAudioSample(Path(c.name), 2147483647LL, first);
      ASSERT_TRUE(start);
      EXPECT_EQ(start->length, first);
      EXPECT_EQ(Data(start), std::vector<int16_t>(whole->samples, whole->samples + first * out));
    }
    EXPECT_EQ(Data(LoadAudioSample(Path(c.name), 2147483647LL, 3000)), Data(whole));
    EXPECT_EQ(Data(LoadAudioSample(Path(c.name), 2147483647LL, 5000)), Data(whole));
    EXPECT_FALSE(LoadAudioSample(Path(c.name), 2999LL * 2 * out, 10)) << "over the limit";
  }
}

// A near-silent FLAC with 16 bytes of 0xFF written over it: the library's decoder, asked for millions
// of frames in one call, stopped for good at the damage, and the voice opened cut short (a stereo
// minute as 51 s) as if nothing were wrong; asked in calls of 65,536 frames it steps over the damage.
// The voice holds what the library delivers so, and every frame the header announces.
TEST_F(SoundLoaderTest, ADamagedFlacLoadsEveryFrameTheLibraryDecodes) {
  const struct {
    int channels, bits, seconds;
    long long damageAt;
  } cases[] = {
      {2, 16, 60, 4096},  // 16-bit data: once one call for all but the first frames
      {2, 8, 60, 4096},   // 8-bit data, the same path
      {6, 16, 20, 1000},  // mixed down, once in calls of 10,922 frames, which lost frames
  };
  for (const auto& c : cases) {
    const std::string name = std::to_string(c.channels) + "x" + std::to_string(c.bits) + ".flac";
    SCOPED_TRACE(name);
    Run("sox -D -n -r 44100 -c " + std::to_string(c.channels) + " -b " + std::to_string(c.bits) + " '" + Path(name) +
        "' trim 0 " + std::to_string(c.seconds));
    {
      std::fstream f(Path(name), std::ios::binary | std::ios::in | std::ios::out);
      f.seekp(c.damageAt);
      f.write(std::string(16, '\xFF').data(), 16);
      ASSERT_TRUE(f);
    }
    // What the library delivers in calls of 65,536 frames.
    SF_INFO info{};
    SNDFILE* f = sf_open(Path(name).c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr);
    std::vector<int16_t> library;
    std::vector<int16_t> piece(65536 * static_cast<size_t>(info.channels));
    for (sf_count_t got; (got = sf_readf_short(f, piece.data(), 65536)) > 0;)
      library.insert(library.end(), piece.begin(), piece.begin() + got * info.channels);
    sf_close(f);
    const long long frames = 44100LL * c.seconds;
    ASSERT_EQ(info.frames, frames);
    ASSERT_EQ(static_cast<long long>(library.size()), frames * c.channels) << "the library steps over the damage";

    const TAudioSample s = LoadAudioSample(Path(name));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->length, frames);
    if (c.channels <= 2) {
      EXPECT_TRUE(Data(s) == library) << "the frames the library delivers";
    }
  }
}

// A file may be up to 2^63 - 1 bytes long (a sound file with a sparse tail on tmpfs): its frames load
// as from a short file. The size once went into a product that overflowed (caught by UBSan).
TEST_F(SoundLoaderTest, FilesOfTheLargestSizesLoadTheirFrames) {
  const largefiles::LargestSizesFolder folder;
  const std::string& top = folder.path;
  if (top.empty()) GTEST_SKIP() << "no tmpfs at /dev/shm";
  const auto src = Source(70000, 2);
  Make("tone.flac", src, 2, 44100, "-b 16");
  Make("tone.wav", src, 2, 44100, "-b 16");
  for (const char* name : {"tone.flac", "tone.wav"}) {
    for (const long long size : {1LL << 59, (1LL << 59) + 1, largefiles::LargestFileBytes}) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(size));
      const std::string path = top + "/" + name;
      std::filesystem::copy_file(Path(name), path, std::filesystem::copy_options::overwrite_existing);
      ASSERT_EQ(truncate(path.c_str(), size), 0);
      const TAudioSample s = LoadAudioSample(path);
      ASSERT_TRUE(s);
      EXPECT_EQ(Data(s), src);
    }
  }
}

TEST_F(SoundLoaderTest, StrangeFilesGiveNull) {
  Make("good.wav", Source(100, 1), 1, 44100, "-b 16");
  {
    std::ofstream(Path("text.wav")) << "this is not a sound file at all, just text\n";
    std::ofstream(Path("empty.wav"));
  }
  Run("head -c 30 '" + Path("good.wav") + "' > '" + Path("cut.wav") + "'");
  Run("sox -n -r 44100 -c 1 -b 16 '" + Path("silent0.wav") + "' trim 0 0");
  for (const char* name : {"missing.wav", "text.wav", "empty.wav", "cut.wav", "silent0.wav", ""}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(LoadAudioSample(Path(name)));
  }
  EXPECT_FALSE(LoadAudioSample(""));
}

// Files without a header that the library reads by their extension alone when it opens a name
// (headerless u-law, Dialogic ADPCM, GSM 6.10): read through the stream's handle, they load as the
// library reads them by name, which the layout's own reading from the first byte is not (by name the
// library skips the first 12 bytes of u-law data). A file no header and no such extension names loads
// nothing.
TEST_F(SoundLoaderTest, HeaderlessFilesLoadByTheirExtension) {
  std::string bytes(3300, '\0');  // a hundred GSM frames
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 97 + i / 7) & 0xFF);
  const struct {
    const char* name;
    int format;
    int hertz;
  } cases[] = {
      {"u.au", SF_FORMAT_ULAW, 8000},        {"u.snd", SF_FORMAT_ULAW, 8000},
      {"U.AU", SF_FORMAT_ULAW, 8000},        {"d.vox", SF_FORMAT_VOX_ADPCM, 8000},
      {"d.vox8", SF_FORMAT_VOX_ADPCM, 8000}, {"d.vox6", SF_FORMAT_VOX_ADPCM, 6000},
      {"g.gsm", SF_FORMAT_GSM610, 8000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(Path(c.name), std::ios::binary) << bytes;
    SF_INFO info;
    std::memset(&info, 0, sizeof info);
    SNDFILE* f = sf_open(Path(c.name).c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(info.format, SF_FORMAT_RAW | c.format);
    EXPECT_EQ(info.samplerate, c.hertz);
    std::vector<int16_t> want(static_cast<size_t>(info.frames));
    want.resize(static_cast<size_t>(sf_readf_short(f, want.data(), info.frames)));
    sf_close(f);
    ASSERT_GT(want.size(), 1000u);
    const TAudioSample s = LoadAudioSample(Path(c.name));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->hertz, c.hertz);
    EXPECT_EQ(Data(s), want);
  }
  std::ofstream(Path("x.bin"), std::ios::binary) << bytes;
  EXPECT_FALSE(LoadAudioSample(Path("x.bin")));
}

// Through an open read stream: the file it opened, whatever its name holds now, and the stream's own
// position is left where it was; a pipe is never a stream, so it never reaches the library.
TEST_F(SoundLoaderTest, AStreamIsReadThroughItsHandleAndKeepsItsPosition) {
  const auto src = Source(3000, 2);
  Make("tone.wav", src, 2, 44100, "-b 16");
  const TStream stream = ReadStream(Path("tone.wav"));
  ASSERT_TRUE(stream);
  EXPECT_EQ(ReadString(stream, 4), "RIFF");
  ASSERT_EQ(rename(Path("tone.wav").c_str(), Path("gone.wav").c_str()), 0);
  ASSERT_EQ(mkfifo(Path("tone.wav").c_str(), 0600), 0);
  const TAudioSample s = LoadAudioSample(stream);
  ASSERT_TRUE(s);
  EXPECT_EQ(Data(s), src);
  EXPECT_EQ(StreamPos(stream), 4);
  ReadInt(stream);
  EXPECT_EQ(ReadString(stream, 4), "WAVE");
  EXPECT_FALSE(LoadAudioSample(Path("tone.wav")));
  EXPECT_FALSE(LoadAudioSample(TStream()));
}

}  // namespace
