// A file the user opens is read through the one handle that was checked, and must still load exactly
// as the sound-file library reads it when given the file's name: the library takes a layout from the
// extension where no header names one (an MP3 with anything before its first frame, headerless u-law),
// steps over an ID3v2 tag in front of any file, and finds a Sound Designer II file's resource fork
// beside it. Each made file is loaded as "Open File" loads it and compared frame for frame with the
// library's own by-name read. And nothing named like a resource fork, in the working folder or beside
// the file, blocks a load or changes what loads.
#include <sched.h>
#include <sndfile.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "in_child.h"
#include "large_files.h"
#include "ordinary_user.h"
#include "voice_test_files.h"

using namespace voicetest;

namespace {

// A voice as channels, rate and 16-bit frames.
struct Voice {
  int channels = 0;
  int hertz = 0;
  std::vector<int16_t> samples;
  bool operator==(const Voice&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Voice& v) {
  os << v.samples.size() / std::max(v.channels, 1) << " frames of " << v.channels << " channels at " << v.hertz
     << " Hz";
  for (size_t i = 0; i < std::min<size_t>(v.samples.size(), 6); i++) os << (i ? ", " : ": ") << v.samples[i];
  return os;
}

// What the library makes of the file opened by its name, rounded to 16 bits half up (as the loader
// rounds whatever it does not read as 16-bit words).
Voice ByName(const std::string& path) {
  SF_INFO info;
  std::memset(&info, 0, sizeof info);
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) return {};
  Voice v{info.channels, info.samplerate, {}};
  std::vector<double> piece(4096 * static_cast<size_t>(info.channels));
  for (sf_count_t got; (got = sf_readf_double(f, piece.data(), 4096)) > 0;)
    for (sf_count_t i = 0; i < got * info.channels; i++) {
      const double x = std::floor(piece[static_cast<size_t>(i)] * 32768.0 + 0.5);
      v.samples.push_back(static_cast<int16_t>(std::clamp(x, -32768.0, 32767.0)));
    }
  sf_close(f);
  return v;
}

Voice FromSample(const TAudioSample& s) {
  if (!s) return {};
  return {s->Channels(), s->hertz, VoiceSamples(s)};
}

// What "Open File" puts in the current slot.
Voice Opened(const std::string& path) {
  SampleLoad(path);
  return SampleOk[SampleCurrentVoice] != 0 ? FromSample(Sample[SampleCurrentVoice]) : Voice{};
}

// A sound file as the library writes it, at `path`, from a tune that uses most of the range.
bool Write(const std::string& path, int format, int channels, int hertz, int frames) {
  SF_INFO info;
  std::memset(&info, 0, sizeof info);
  info.format = format;
  info.channels = channels;
  info.samplerate = hertz;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!f) return false;
  std::vector<double> data;
  for (int i = 0; i < frames; i++)
    for (int c = 0; c < channels; c++) data.push_back(0.8 * std::sin(0.031 * i * (c + 1)) + 0.1 * std::sin(0.7 * i));
  const bool ok = sf_writef_double(f, data.data(), frames) == frames;
  return sf_close(f) == 0 && ok;
}

std::vector<uint8_t> Made(const ScratchDir& dir, const std::string& name, int format, int channels, int hertz,
                          int frames) {
  const std::string path = dir / name;
  if (!Write(path, format, channels, hertz, frames)) return {};
  std::vector<uint8_t> bytes = ReadBytesFrom(path);
  std::remove(path.c_str());
  return bytes;
}

// An ID3v2 tag of `size` bytes after its header (a title frame, then zeros), as its size field counts
// them; a v2.4 tag may carry a footer, which the size does not count.
Bytes Id3(int version, uint32_t size, bool footer = false) {
  Bytes tag;
  tag.str("ID3").u8(version).u8(0).u8(footer ? 0x10 : 0);
  for (int shift : {21, 14, 7, 0}) tag.u8(static_cast<int>((size >> shift) & 0x7F));
  Bytes frame;
  frame.str("TIT2").be32(6).u8(0).u8(0).u8(0).str("voice");
  tag.append(frame).zeros(size - frame.size());
  if (footer) {
    tag.str("3DI").u8(version).u8(0).u8(0x10);
    for (int shift : {21, 14, 7, 0}) tag.u8(static_cast<int>((size >> shift) & 0x7F));
  }
  return tag;
}

Bytes Of(const std::vector<uint8_t>& b) { return Bytes{b}; }
Bytes Text(const std::string& s) { return Bytes().str(s); }
Bytes Zeros(size_t n) { return Bytes().zeros(n); }

// Headerless bytes, which only an extension names.
std::vector<uint8_t> Noise(size_t n) {
  std::vector<uint8_t> b(n);
  for (size_t i = 0; i < n; i++) b[i] = static_cast<uint8_t>((i * 97 + i / 7) & 0xFF);
  return b;
}

class LoadsByName : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshEngine();
    ASSERT_FALSE(dir.path().empty());
    mp3 = Made(dir, "made.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, 44100, 11025);
    ASSERT_GT(mp3.size(), 100u);
    ASSERT_EQ(mp3[0], 0xFF) << "the library's MP3 begins with a frame, without a tag";
  }

  ScratchDir dir;
  std::vector<uint8_t> mp3;
};

TEST_F(LoadsByName, EveryFileOpensAsTheLibraryReadsItsName) {
  const auto wavF32 = Made(dir, "f.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 22050, 22050);
  const auto wav24 = Made(dir, "w.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 44100, 5000);
  const auto aif24 = Made(dir, "a.aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 2, 44100, 44100);
  const auto aif16 = Made(dir, "b.aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 32000, 3000);
  const auto aifc = Made(dir, "c.aifc", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 1, 48000, 3000);
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"plain.mp3", Of(mp3)},
      {"zeros.mp3", Zeros(417).append(Of(mp3))},
      {"zeros4096.MP3", Zeros(4096).append(Of(mp3))},
      {"text.Mp3", Text("recorded on the balcony\n").append(Of(mp3))},
      {"cut.mp3", Of(std::vector<uint8_t>(mp3.begin() + 1000, mp3.end()))},
      {"tagged.mp3", Id3(3, 2000).append(Of(mp3))},
      {"padded.mp3", Id3(3, 1000).append(Zeros(300)).append(Of(mp3))},
      {"footer.mp3", Id3(4, 500, true).append(Of(mp3))},
      {"float.wav", Id3(3, 20000).append(Of(wavF32))},
      {"small.wav", Id3(3, 50).append(Of(wav24))},
      {"deep.aif", Id3(3, 64).append(Of(aif24))},
      {"plain.aif", Id3(4, 300).append(Of(aif16))},
      {"float.aifc", Id3(3, 700).append(Of(aifc))},
      {".au", Of(Noise(4000))},
      {"u.snd", Of(Noise(4000))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / c.name;
    WriteBytesTo(path, c.bytes.b);
    const Voice want = ByName(path);
    ASSERT_GT(want.samples.size(), 1000u) << "the library reads the made file by its name";
    EXPECT_EQ(Opened(path), want);
    // The preview key's read of the file is the same read (of files far shorter than its limit).
    SampleLoadPreview(path);
    EXPECT_EQ(FromSample(SampleTempLoad), want);
  }
}

// Sound Designer II keeps its layout in a resource fork, which the library writes beside the data as
// "._NAME" and finds there by name.
TEST_F(LoadsByName, SoundDesignerTwoFindsItsResourceForkBesideIt) {
  const std::string path = dir / "voice.sd2";
  ASSERT_TRUE(Write(path, SF_FORMAT_SD2 | SF_FORMAT_PCM_16, 2, 48000, 6000));
  ASSERT_EQ(FileType(dir / "._voice.sd2"), 1);
  const Voice want = ByName(path);
  ASSERT_EQ(want.samples.size(), 12000u);
  EXPECT_EQ(Opened(path), want);
  // A pair of one owner loads whoever opens it.
  ordinaryuser::Give(path);
  ordinaryuser::Give(dir / "._voice.sd2");
  SampleCurrentVoice = 3;
  EXPECT_EQ(Opened(path), want);
  // The data alone are no voice (a refused open leaves its slot as it was: each goes to an empty one).
  std::filesystem::rename(dir / "._voice.sd2", dir / "fork");
  SampleCurrentVoice = 1;
  EXPECT_EQ(Opened(path), Voice{});
  // A pipe where the fork belongs is passed over, not waited on.
  ASSERT_EQ(mkfifo((dir / "._voice.sd2").c_str(), 0600), 0);
  SampleCurrentVoice = 2;
  EXPECT_EQ(Opened(path), Voice{});
}

// What Mac clients leave on shared folders ("._NAME" files, ".AppleDouble" folders), and pipes of those
// names that anyone may plant in /tmp, in the working folder and beside the file: files whose first
// bytes name no layout (an MP3 without a tag, headerless u-law) load as they do without them, and
// nothing waits on a pipe.
TEST_F(LoadsByName, NamesOfResourceForksNeverBlockOrChangeALoad) {
  const std::string clean = dir / "clean", files = dir / "files", work = dir / "work";
  for (const std::string& d : {clean, files, work, work + "/.AppleDouble", files + "/.AppleDouble"})
    ASSERT_TRUE(std::filesystem::create_directory(d));
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {{"song.mp3", mp3}, {"other.mp3", mp3}, {"third.mp3", mp3}, {"voice.au", Noise(4000)}};
  std::vector<Voice> want;
  for (const auto& c : cases) {
    WriteBytesTo(clean + "/" + c.name, c.bytes);
    WriteBytesTo(files + "/" + c.name, c.bytes);
    want.push_back(ByName(clean + "/" + c.name));
    ASSERT_GT(want.back().samples.size(), 1000u) << c.name;
  }
  for (const std::string& pipe : {work + "/._", files + "/._", files + "/._song.mp3",
                                  files + "/.AppleDouble/third.mp3", files + "/._voice.au"})
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0) << pipe;
  // An AppleDouble file of Finder data beside the file, no Sound Designer II fork.
  WriteBytesTo(files + "/._other.mp3", Bytes().be32(0x00051607).be32(0x00020000).zeros(16).be16(0).b);
  WriteBytesTo(work + "/.AppleDouble/song.mp3", Noise(600));

  const auto finished = inchild::Finishes([&] {
    ASSERT_EQ(chdir(work.c_str()), 0);
    for (size_t i = 0; i < std::size(cases); i++) {
      SCOPED_TRACE(cases[i].name);
      const std::string path = files + "/" + cases[i].name;
      SampleCurrentVoice = static_cast<int>(i);
      EXPECT_EQ(Opened(path), want[i]);
      SampleLoadPreview(path);
      EXPECT_TRUE(SampleTempLoad);
      // Chosen by a name relative to the working folder, as the open list gives it.
      ASSERT_EQ(chdir(files.c_str()), 0);
      EXPECT_EQ(Opened(cases[i].name), want[i]);
      ASSERT_EQ(chdir(work.c_str()), 0);
    }
  });
  EXPECT_TRUE(finished);
}

// The loader's own read of a file: the handle checked at the open, `between` run before the library
// is given it (a file changed meanwhile), as every read path of a load does it.
Voice Loaded(const std::string& path, const std::function<void(const std::string&)>& between = {}) {
  TStream stream = ReadStream(path);
  if (between) between(path);
  return FromSample(LoadAudioSample(stream));
}

// A memory file system of the child's own over `where`, seen by no other process.
bool MountOver(const char* where, const char* options, unsigned long flags = 0) {
  if (unshare(CLONE_NEWNS) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
  return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount("none", where, "tmpfs", flags, options) == 0;
}

// Where the private link cannot be made or followed, or the file changes after it was checked, and
// pipes named like resource forks wait in the working folder (open to anyone, as in /tmp): no load
// waits on them. A link that cannot be made in /dev/shm is made in /tmp, so every file loads as by
// name; with no /proc at all, files with a header still load; once the link leads to the file, a file
// made unreadable since it was checked is refused, as by name.
TEST_F(LoadsByName, WhereTheLinkCannotBeMadeTheLibraryOpensNoNameOutsideItsFolder) {
  const std::string files = dir / "files", work = dir / "work";
  for (const std::string& d : {dir.path(), files, work, work + "/.AppleDouble"}) {
    std::filesystem::create_directories(d);
    ASSERT_EQ(chmod(d.c_str(), 0755), 0);
  }
  const auto wavF32 = Made(dir, "f.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 22050, 22050);
  const auto aif16 = Made(dir, "b.aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 32000, 3000);
  const auto wav24 = Made(dir, "w.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 44100, 5000);
  const struct {
    const char* name;
    Bytes bytes;
  } made[] = {
      {"zeros.mp3", Zeros(417).append(Of(mp3))},
      {"tagged.wav", Id3(3, 20000).append(Of(wavF32))},
      {"tagged.aif", Id3(4, 300).append(Of(aif16))},
      {"plain.wav", Of(wav24)},  // its header names its layout: readable without a name
      {"voice.au", Of(Noise(4000))},
  };
  std::vector<Voice> want;
  for (const auto& m : made) {
    WriteBytesTo(files + "/" + m.name, m.bytes.b);
    ordinaryuser::Give(files + "/" + m.name);
    want.push_back(ByName(files + "/" + m.name));
    ASSERT_GT(want.back().samples.size(), 1000u) << m.name;
    const std::string pipe = work + "/.AppleDouble/" + m.name;
    ASSERT_EQ(mkfifo(pipe.c_str(), 0666), 0);
    ASSERT_EQ(chmod(pipe.c_str(), 0666), 0);
  }
  ASSERT_EQ(mkfifo((work + "/._").c_str(), 0666), 0);
  ASSERT_EQ(chmod((work + "/._").c_str(), 0666), 0);
  // A load before the cases has seen that links under /dev/shm lead to their file: each case changes
  // that afterwards, as a remount or a full /dev/shm would.
  ASSERT_EQ(Loaded(files + "/plain.wav"), want[3]);

  enum Expect { kAsByName, kWithHeader, kRefused };
  const struct {
    const char* how;
    std::function<void()> set;  // in the child, before the loads
    std::function<void(const std::string&)> between;
    Expect expect;
  } cases[] = {
      {"/dev/shm with one inode left", [] { ASSERT_TRUE(MountOver("/dev/shm", "nr_inodes=2")); }, {}, kAsByName},
      {"/dev/shm mounted nosymfollow", [] { ASSERT_TRUE(MountOver("/dev/shm", "", MS_NOSYMFOLLOW)); }, {},
       kAsByName},
      {"a umask without the owner's bits", [] { umask(0277); ASSERT_TRUE(ordinaryuser::Become()); }, {},
       kAsByName},
      {"no /proc", [] { ASSERT_TRUE(MountOver("/proc", "")); }, {}, kWithHeader},
      {"the file made unreadable by its owner after the checked open",
       [] { ASSERT_TRUE(ordinaryuser::Become()); }, [](const std::string& p) { ASSERT_EQ(chmod(p.c_str(), 0), 0); },
       kRefused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    const auto finished = inchild::Finishes([&] {
      c.set();
      ASSERT_EQ(chdir(work.c_str()), 0);
      for (size_t i = 0; i < std::size(made); i++) {
        SCOPED_TRACE(made[i].name);
        const Voice got = Loaded(files + "/" + made[i].name, c.between);
        if (c.expect == kAsByName || (c.expect == kWithHeader && made[i].name == std::string("plain.wav"))) {
          EXPECT_EQ(got, want[i]);
        } else if (c.expect == kRefused) {
          EXPECT_EQ(got, Voice{});
        }
      }
    });
    EXPECT_TRUE(finished);
    for (const auto& m : made) chmod((files + "/" + m.name).c_str(), 0644);
  }
}

// What another user may leave beside a file in a folder both can write: a resource fork that is not
// the file owner's, or far larger than any real one (a sparse file costs its maker nothing). Either
// is passed over: an MP3 without a tag loads as its clean copy, without reading the fork.
TEST_F(LoadsByName, AForkOfAnotherOwnerOrOfNoForksSizeIsPassedOver) {
  ASSERT_TRUE(Write(dir / "real.sd2", SF_FORMAT_SD2 | SF_FORMAT_PCM_16, 1, 22050, 1152));
  const std::vector<uint8_t> realFork = ReadBytesFrom(dir / "._real.sd2");
  ASSERT_GT(realFork.size(), 100u);
  const std::string clean = dir / "clean.mp3";
  WriteBytesTo(clean, mp3);
  const Voice want = ByName(clean);
  ASSERT_GT(want.samples.size(), 1000u);
  ASSERT_TRUE(std::filesystem::create_directory(dir / ".AppleDouble"));

  auto sparse = [](const std::string& p) { ASSERT_TRUE(largefiles::SparseFile(p, {}, (1LL << 31) - 1)); };
  auto othersFork = [&](const std::string& p) {
    WriteBytesTo(p, realFork);
    ordinaryuser::Give(p);
  };
  const struct {
    const char* name;
    const char* fork;  // beside the file
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"huge.mp3", "._huge.mp3", sparse},
      {"double.mp3", ".AppleDouble/double.mp3", sparse},
      {"others.mp3", "._others.mp3", othersFork},
      {"otherdouble.mp3", ".AppleDouble/otherdouble.mp3", othersFork},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytesTo(dir / c.name, mp3);
    c.make(dir / c.fork);
    const auto finished = inchild::Finishes([&] {
      const long long before = largefiles::PeakMemory();
      EXPECT_EQ(Opened(dir / c.name), want);
      SampleLoadPreview(dir / c.name);
      EXPECT_EQ(FromSample(SampleTempLoad), want);
      EXPECT_LT(largefiles::PeakMemory() - before, 256LL << 20) << "the fork was read";
    });
    EXPECT_TRUE(finished);
    std::remove((dir / c.fork).c_str());
  }
}

}  // namespace

