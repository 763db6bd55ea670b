// LoadAudioSample: any file the sound-file library reads (WAV in its PCM and float layouts, AIFF,
// AIFC, FLAC, Ogg Vorbis, MP3, ...) becomes 16-bit mono or stereo frames at the file's own rate.
//
// The frames are decoded straight into the sample's own buffer, sized from the file's header, so a
// long recording takes its own size in memory and little more, and a file over the caller's limit is
// refused before a frame is read; no buffer is sized by more than the file can hold, nor taken where
// the room under an address-space limit would not keep the memory reserve's (MemoryRoomFor). 8- and
// 16-bit data come through sf_readf_short as they are; other integer data are rounded from 32 bits,
// and float data from doubles, half up, as common converters do, so 24- and 32-bit samples land where
// sox puts them. Every path asks the library for a bounded number of frames a call: its FLAC decoder, asked for
// millions at once, stops for good at a damaged frame, while in calls of 65,536 frames it steps over
// the damage and delivers the rest of the file.
//
// How the library is given the file. The file is opened once, by a read stream (ReadStream: without
// blocking, checked to be a regular file), and the library must read that very file, never its name
// again: a name swapped for a pipe meanwhile would stop the window in the library's blocking open. Yet
// the library reads a file by name better than through its virtual I/O, which has no name and no file
// offset: by name it takes a layout from the extension where no header names one (an MP3 with
// anything before its first frame, headerless u-law, ADPCM and GSM), it steps over an ID3v2 tag in
// front of any file by a file offset that virtual I/O ignores (a WAV or AIFF behind a tag loaded short
// by the tag's size), and it finds a Sound Designer II file's resource fork beside it. So the library
// is given a name that can only mean the checked file: in a folder made for the load that only this
// process writes (0700 whatever the umask, removed after; in /dev/shm, else in /tmp), a link named like
// the chosen file leads to /proc/self/fd/N. That links there lead to the file is seen before the
// library is first given one, and again whenever it cannot open one. The library opens the open
// file, not the name, with its extension table and offsets as by name, and the one probe it makes by
// a name of its own, for a resource fork (`._NAME`, `.AppleDouble/NAME`, with a blocking open), looks
// only in that folder. While the link leads to the file, what the library says of it is the file's
// answer, as by name. There the loader puts its own checked handle to a fork found beside the chosen
// file, opened as the file was, and only one a Mac client could have left for it: the file owner's,
// no larger than a real fork. A fork with which the file does not load (the metadata Mac clients
// leave as `._NAME`) is taken away again. So nothing another user plants beside the file or in the
// working folder blocks a load, changes what loads, or costs more than the file.
//
// Where no link can be made or followed anywhere (no /proc), the library reads the handle through
// virtual I/O, told the headerless layouts by the extension. It has no name there, and its fork probe
// would open "._" in the working folder: that open is made on a thread whose working folder is "/"
// (OpenThroughFromRoot).
#include <sndfile.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "audio_internal.h"
#include "platform.h"
#include "streams_internal.h"

namespace {

int16_t ToShort(double x) {
  if (std::isnan(x)) return 0;  // no sample at all is silence
  const double v = std::floor(x * 32768.0 + 0.5);
  if (v >= 32767.0) return 32767;
  if (v <= -32768.0) return -32768;
  return static_cast<int16_t>(v);
}

// A 32-bit sample (libsndfile's integers are left-justified) rounded to 16 bits, half up.
int16_t ToShort(int x) { return static_cast<int16_t>(x > 0x7FFF7FFF ? 0x7FFF : (x + 0x8000) >> 16); }

// How much of each input channel goes to the left and to the right side when a file with more than
// two channels is mixed down. Where the file names its channels (WAVE_FORMAT_EXTENSIBLE, CAF, ...),
// left and right speakers go to their side, centre speakers to both at half weight and the LFE
// channel nowhere; channels the file does not name follow the usual interleaving of left and right
// (front, rear, side), so even channels go left and odd ones right.
void MixDownWeights(SNDFILE* f, int channels, std::vector<double>& left, std::vector<double>& right) {
  std::vector<int> map(static_cast<size_t>(channels), SF_CHANNEL_MAP_INVALID);
  if (sf_command(f, SFC_GET_CHANNEL_MAP_INFO, map.data(), static_cast<int>(map.size() * sizeof(int))) != SF_TRUE)
    std::fill(map.begin(), map.end(), SF_CHANNEL_MAP_INVALID);
  left.assign(static_cast<size_t>(channels), 0.0);
  right.assign(static_cast<size_t>(channels), 0.0);
  for (int c = 0; c < channels; ++c) {
    double& l = left[static_cast<size_t>(c)];
    double& r = right[static_cast<size_t>(c)];
    switch (map[static_cast<size_t>(c)]) {
      case SF_CHANNEL_MAP_LEFT:
      case SF_CHANNEL_MAP_FRONT_LEFT:
      case SF_CHANNEL_MAP_REAR_LEFT:
      case SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER:
      case SF_CHANNEL_MAP_SIDE_LEFT:
      case SF_CHANNEL_MAP_TOP_FRONT_LEFT:
      case SF_CHANNEL_MAP_TOP_REAR_LEFT: l = 1.0; break;
      case SF_CHANNEL_MAP_RIGHT:
      case SF_CHANNEL_MAP_FRONT_RIGHT:
      case SF_CHANNEL_MAP_REAR_RIGHT:
      case SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER:
      case SF_CHANNEL_MAP_SIDE_RIGHT:
      case SF_CHANNEL_MAP_TOP_FRONT_RIGHT:
      case SF_CHANNEL_MAP_TOP_REAR_RIGHT: r = 1.0; break;
      case SF_CHANNEL_MAP_MONO:
      case SF_CHANNEL_MAP_CENTER:
      case SF_CHANNEL_MAP_FRONT_CENTER:
      case SF_CHANNEL_MAP_REAR_CENTER:
      case SF_CHANNEL_MAP_TOP_CENTER:
      case SF_CHANNEL_MAP_TOP_FRONT_CENTER:
      case SF_CHANNEL_MAP_TOP_REAR_CENTER: l = r = 0.5; break;
      case SF_CHANNEL_MAP_LFE: break;
      default: (c % 2 == 0 ? l : r) = 1.0; break;
    }
  }
  double sumLeft = 0, sumRight = 0;
  for (int c = 0; c < channels; ++c) {
    sumLeft += left[static_cast<size_t>(c)];
    sumRight += right[static_cast<size_t>(c)];
  }
  // A side no channel feeds (a map of nothing but LFE, or all on one side) takes the plain rule.
  if (sumLeft == 0 || sumRight == 0) {
    for (int c = 0; c < channels; ++c) {
      left[static_cast<size_t>(c)] = c % 2 == 0 ? 1.0 : 0.0;
      right[static_cast<size_t>(c)] = c % 2 == 0 ? 0.0 : 1.0;
    }
    sumLeft = (channels + 1) / 2;
    sumRight = channels / 2;
  }
  // Weights sum to 1 on each side: a signal on every channel keeps its level and nothing clips.
  for (int c = 0; c < channels; ++c) {
    left[static_cast<size_t>(c)] /= sumLeft;
    right[static_cast<size_t>(c)] /= sumRight;
  }
}

// How a file's frames are read: the way that gives each sample exactly as the double path would, at
// the least cost.
enum class Path { Shorts, Raw24, Ints, Doubles };

// Containers whose 24-bit data are plain 3-byte samples, which the library hands over as they are.
bool Plain24(int major) {
  return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64 || major == SF_FORMAT_W64 ||
         major == SF_FORMAT_AIFF;
}

Path PathOf(const SF_INFO& info) {
  if (info.channels > 2) return Path::Doubles;  // mixed down in doubles
  switch (info.format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_24: return Plain24(info.format & SF_FORMAT_TYPEMASK) ? Path::Raw24 : Path::Ints;
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16: return Path::Shorts;
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
    case SF_FORMAT_VORBIS:
    case SF_FORMAT_OPUS:
    case SF_FORMAT_MPEG_LAYER_I:
    case SF_FORMAT_MPEG_LAYER_II:
    case SF_FORMAT_MPEG_LAYER_III: return Path::Doubles;
    default: return Path::Ints;
  }
}

class FrameReader {
 public:
  FrameReader(SNDFILE* f, const SF_INFO& info)
      : f_(f), inCh_(info.channels), chunk_(FramesPerCall(inCh_)), path_(PathOf(info)) {
    if (inCh_ > 2) MixDownWeights(f, inCh_, left_, right_);
    if (path_ == Path::Raw24) bigEndian_ = sf_command(f, SFC_RAW_DATA_NEEDS_ENDSWAP, nullptr, 0) == SF_TRUE;
  }
  int OutChannels() const { return inCh_ == 1 ? 1 : 2; }

  // Reads up to `frames` frames into `out`, interleaved in OutChannels(); the number read.
  sf_count_t Read(int16_t* out, sf_count_t frames) {
    sf_count_t done = 0;
    while (done < frames) {
      int16_t* to = out + done * OutChannels();
      // 8- and 16-bit data need no conversion of ours: the library reads them into place.
      const sf_count_t n = std::min(frames - done, chunk_);
      const sf_count_t got = path_ == Path::Shorts  ? sf_readf_short(f_, to, n)
                             : path_ == Path::Raw24 ? ReadRaw24(to, n)
                             : path_ == Path::Ints  ? ReadInts(to, n)
                                                    : ReadDoubles(to, n);
      if (got <= 0) break;
      done += got;
    }
    return done;
  }

 private:
  // Frames per library call: at most 65,536, and a power of two, so that a call ends where a block of
  // the common FLAC encoders (4096 frames) does. The FLAC decoder loses a block after a damaged frame
  // when calls end elsewhere, and in calls of fewer frames. At most kScratchSamples over all channels:
  // the scratch buffers hold no more frames than a call asks for, and the library fills all that a
  // call asks for even at the end of the file, so a file of a thousand channels and a few frames takes
  // a few megabytes, not a buffer of a long recording for each of its channels.
  static constexpr sf_count_t kCallFrames = 65536;
  static constexpr sf_count_t kScratchSamples = 4 * kCallFrames;
  static sf_count_t FramesPerCall(int channels) {
    sf_count_t n = kCallFrames;
    while (n > 1 && n * channels > kScratchSamples) n /= 2;
    return n;
  }

  // The 3-byte samples as stored, rounded to their top 16 bits as ToShort(int) rounds them (half up,
  // saturating): the library's own 24-to-32-bit pass is the slower part of reading them.
  sf_count_t ReadRaw24(int16_t* out, sf_count_t frames) {
    raw_.resize(static_cast<size_t>(frames) * inCh_ * 3);
    const sf_count_t got = sf_read_raw(f_, raw_.data(), frames * inCh_ * 3) / (inCh_ * 3);
    if (bigEndian_)
      Round24<0, 2>(raw_.data(), out, got * inCh_);
    else
      Round24<2, 0>(raw_.data(), out, got * inCh_);
    return got;
  }
  template <int Hi, int Lo>
  static void Round24(const uint8_t* p, int16_t* out, sf_count_t samples) {
    for (sf_count_t i = 0; i < samples; ++i, p += 3) {
      const int top = static_cast<int16_t>(static_cast<uint16_t>(p[1] | p[Hi] << 8));
      out[i] = static_cast<int16_t>(top + ((p[Lo] >> 7) & (top != 0x7FFF)));
    }
  }

  sf_count_t ReadInts(int16_t* out, sf_count_t frames) {
    ints_.resize(static_cast<size_t>(frames) * inCh_);
    const sf_count_t got = sf_readf_int(f_, ints_.data(), frames);
    for (sf_count_t i = 0; i < got * inCh_; ++i) out[i] = ToShort(ints_[static_cast<size_t>(i)]);
    return got;
  }

  sf_count_t ReadDoubles(int16_t* out, sf_count_t frames) {
    doubles_.resize(static_cast<size_t>(frames) * inCh_);
    const sf_count_t got = sf_readf_double(f_, doubles_.data(), frames);
    for (sf_count_t i = 0; i < got; ++i) {
      const double* fr = &doubles_[static_cast<size_t>(i) * inCh_];
      if (inCh_ <= 2) {
        for (int c = 0; c < inCh_; ++c) out[i * inCh_ + c] = ToShort(fr[c]);
      } else {
        double l = 0, r = 0;
        for (int c = 0; c < inCh_; ++c) {
          l += fr[c] * left_[static_cast<size_t>(c)];
          r += fr[c] * right_[static_cast<size_t>(c)];
        }
        out[2 * i] = ToShort(l);
        out[2 * i + 1] = ToShort(r);
      }
    }
    return got;
  }

  SNDFILE* f_;
  int inCh_;
  sf_count_t chunk_;  // frames per call
  Path path_;
  bool bigEndian_ = false;
  std::vector<uint8_t> raw_;
  std::vector<double> left_, right_, doubles_;
  std::vector<int> ints_;
};

int FormatOf(int channels) { return channels == 1 ? SF_MONO16LE : SF_STEREO16LE; }

// The most frames a header may announce for each byte of its file to be taken as the size of the
// sample at once: far above any uncompressed layout (whose count the library holds to the file's
// length anyway) and above common codecs at low rates. A compressed file claiming more (a few bytes
// announcing hours, as a lie or as honest silence) has its buffer grown as frames really come instead,
// so a lie in its header costs nothing.
constexpr long long kMostFramesPerByte = 16;
// Such a claim is believed once 1 / kClaimBelievedAt of it has really been decoded: the buffer then
// takes the claimed size in one step. Long silence thus costs one buffer of its size and at most an
// eighth more while it grows, not a gathered copy beside it, and a lie never costs more than 16 times
// what its file really held.
constexpr long long kClaimBelievedAt = 16;
// Frames read at first where the header is not believed, and read ahead, apart, to learn whether
// anything follows a full buffer before the buffer grows for it.
constexpr long long kStepFrames = 65536;

// Makes `data` exactly `bytes` long, its capacity no larger: a buffer of a long recording never holds
// more than it is asked for.
void ResizeExactly(std::vector<uint8_t>& data, size_t bytes) {
  if (bytes > data.capacity()) data.reserve(bytes);
  data.resize(bytes);
}

// Reads the frames of an open file of `fileBytes` bytes into a sample, decoding straight into the
// sample's own buffer: sized from the header where the file can hold what it announces, otherwise
// grown (doubled, or to the claim once it is believed) as frames really come. A buffer found full is
// grown only after a read ahead shows more frames follow (a decoder that found more than its header
// said), so a file that ends where its header said is never copied. Never more than the first
// `firstFrames`; Null when nothing was read or the frames pass `maxFrames`.
TAudioSample ReadSample(SNDFILE* f, const SF_INFO& info, long long fileBytes, long long maxFrames,
                        long long firstFrames) {
  FrameReader reader(f, info);
  const int ch = reader.OutChannels();
  const size_t frameBytes = static_cast<size_t>(ch) * sizeof(int16_t);
  const bool announced = info.frames > 0 && info.frames != SF_COUNT_MAX;
  if (announced && info.frames > maxFrames) return nullptr;
  if (firstFrames <= 0) return nullptr;

  // One frame past the limit is enough to know the file is over it.
  const long long most = std::min(firstFrames, maxFrames + 1);
  const long long claimed = announced ? std::min<long long>(info.frames, most) : 0;
  // Divided, not multiplied: a file of up to 2^63 - 1 bytes must not overflow the product.
  const bool trusted = announced && (info.frames - 1) / kMostFramesPerByte < fileBytes;
  long long room = trusted ? claimed : std::min(kStepFrames, most);
  TAudioSample s = CreateAudioSample(static_cast<int>(room), info.samplerate, FormatOf(ch));
  if (!s) return nullptr;
  std::vector<uint8_t>& data = *s->storage;
  std::vector<int16_t> ahead;
  long long total = 0;
  for (;;) {
    auto at = [&] { return reinterpret_cast<int16_t*>(data.data()) + total * ch; };
    if (!ahead.empty()) {
      std::memcpy(at(), ahead.data(), ahead.size() * sizeof(int16_t));
      total += static_cast<long long>(ahead.size()) / ch;
      ahead.clear();
    }
    total += std::max<sf_count_t>(reader.Read(at(), room - total), 0);
    if (total < room || total >= most) break;
    ahead.resize(static_cast<size_t>(std::min(kStepFrames, most - total)) * ch);
    const sf_count_t n = reader.Read(ahead.data(), static_cast<sf_count_t>(ahead.size()) / ch);
    if (n <= 0) break;
    ahead.resize(static_cast<size_t>(n) * ch);
    long long next = total * 2;
    if (claimed > total) next = claimed <= total * kClaimBelievedAt ? claimed : std::min(next, claimed);
    room = std::min(std::max(next, total + n), most);
    // The grown buffer is taken while the full one is still held.
    if (!audio::RoomFor(room * static_cast<long long>(frameBytes))) return nullptr;
    ResizeExactly(data, static_cast<size_t>(room) * frameBytes);
  }
  if (total <= 0 || total > maxFrames) return nullptr;
  if (total < room) {
    // The file held fewer frames than the buffer was given: the sample ends where they do, and a
    // buffer left at least half empty (a claim believed but not kept) gives back what it does not use.
    data.resize(static_cast<size_t>(total) * frameBytes);
    if (room - total >= total) data.shrink_to_fit();
  }
  s->samples = reinterpret_cast<int16_t*>(data.data());
  s->length = static_cast<int>(total);
  return s;
}

// Where the library cannot be given a name, it reads the stream's file through its descriptor, at
// positions of its own (pread), so the stream's own position, where the own readers stand, is left as
// it was.
struct HandleIo {
  int fd = -1;
  sf_count_t size = 0;  // from the fstat of the stream's open
  sf_count_t at = 0;
};

sf_count_t IoLength(void* user) { return static_cast<HandleIo*>(user)->size; }

sf_count_t IoSeek(sf_count_t offset, int whence, void* user) {
  HandleIo& io = *static_cast<HandleIo*>(user);
  const sf_count_t from = whence == SEEK_CUR ? io.at : whence == SEEK_END ? io.size : 0;
  if ((offset > 0 && from > SF_COUNT_MAX - offset) || from + offset < 0) return -1;
  io.at = from + offset;
  return io.at;
}

sf_count_t IoRead(void* to, sf_count_t count, void* user) {
  HandleIo& io = *static_cast<HandleIo*>(user);
  sf_count_t done = 0;
  while (done < count) {
    const size_t piece = static_cast<size_t>(std::min<sf_count_t>(count - done, 1 << 30));
    const ssize_t got = pread(io.fd, static_cast<char*>(to) + done, piece, static_cast<off_t>(io.at + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += got;
  }
  io.at += done;
  return done;
}

sf_count_t IoWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t IoTell(void* user) { return static_cast<HandleIo*>(user)->at; }

// Files without a header that the library, opening by name, takes by their extension once no header
// names their layout (its own table): headerless u-law, Dialogic ADPCM and GSM 6.10. Through virtual
// I/O it sees no name, so the extension the stream was opened by is given to it here.
bool LayoutByExtension(const std::string& path, SF_INFO& info) {
  std::string ext = ExtractExt(path);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  std::memset(&info, 0, sizeof info);
  info.channels = 1;
  info.samplerate = 8000;
  if (ext == "au" || ext == "snd") {
    info.format = SF_FORMAT_RAW | SF_FORMAT_ULAW;
  } else if (ext == "vox" || ext == "vox8" || ext == "vox6") {
    info.format = SF_FORMAT_RAW | SF_FORMAT_VOX_ADPCM;
    if (ext == "vox6") info.samplerate = 6000;
  } else if (ext == "gsm") {
    info.format = SF_FORMAT_RAW | SF_FORMAT_GSM610;
  }
  return info.format != 0;
}

SNDFILE* OpenThrough(HandleIo& io, const std::string& path, SF_INFO& info) {
  SF_VIRTUAL_IO calls = {IoLength, IoSeek, IoRead, IoWrite, IoTell};
  std::memset(&info, 0, sizeof info);
  SNDFILE* f = sf_open_virtual(&calls, SFM_READ, &info, &io);
  if (f || sf_error(nullptr) != SF_ERR_UNRECOGNISED_FORMAT || !LayoutByExtension(path, info)) return f;
  io.at = 0;
  return sf_open_virtual(&calls, SFM_READ, &info, &io);
}

// Where no name can be given (no /proc), the library reads the handle through virtual I/O. Having no
// name, its resource-fork probe opens "._" and ".AppleDouble/" relative to the working folder, with an
// open that waits on a pipe for good: that open runs on a thread of its own whose working folder is "/"
// (unshare(CLONE_FS) gives one thread its own), where only the system's owner can put a name. A thread
// that cannot be had is no reason to look in the working folder: the file is refused.
SNDFILE* OpenThroughFromRoot(HandleIo& io, const std::string& path, SF_INFO& info) {
  SNDFILE* f = nullptr;
  try {
    std::thread([&] {
      if (unshare(CLONE_FS) == 0 && chdir("/") == 0) f = OpenThrough(io, path, info);
    }).join();
  } catch (const std::system_error&) {
    return nullptr;
  }
  return f;
}

// Whether `path` is a name the system follows to the file open as `fd`.
bool LeadsTo(const std::string& path, int fd) {
  struct stat at, open;
  return stat(path.c_str(), &at) == 0 && fstat(fd, &open) == 0 && at.st_dev == open.st_dev && at.st_ino == open.st_ino;
}

// Where the private folders are made: a memory file system first, where making and removing a folder
// costs a fraction of a disk's, and /tmp where the first is full or will not follow the link.
constexpr const char* kFolderBases[] = {"/dev/shm", "/tmp"};

// Whether the system follows a link made under each base to /proc/self/fd: a file system mounted
// nosymfollow, or a system without /proc, makes the link but never leads through it. It is seen at
// the first link made there, before the library is given it, and again whenever the library cannot
// open a link there; a base whose links lead nowhere is not used again. Seen once, not at every load,
// since the look through the link costs as much as the rest of the folder's making.
enum class Follows { kUnseen, kYes, kNo };
std::atomic<Follows> followsUnder[std::size(kFolderBases)];

// A folder made for one load that only this process writes, and the names in it that lead to open
// handles; all of it is removed when the load is done.
class PrivateNames {
 public:
  // Makes the folder, and in it `name` leading to the file open as `fd`, under the first base where
  // both can be made and the link leads to the file.
  PrivateNames(int fd, const std::string& name) {
    for (size_t b = 0; b < std::size(kFolderBases); ++b) {
      if (followsUnder[b] == Follows::kNo) continue;
      std::string folder = std::string(kFolderBases[b]) + "/corvane-XXXXXX";
      if (!mkdtemp(folder.data())) continue;
      folder_ = folder + "/";
      base_ = b;
      // mkdtemp's 0700 passes through the umask, which may leave the owner unable to write the link.
      if (chmod(folder.c_str(), 0700) == 0) file_ = Link(fd, name);
      if (!file_.empty() && followsUnder[b] == Follows::kUnseen) {
        followsUnder[b] = LeadsTo(file_, fd) ? Follows::kYes : Follows::kNo;
        if (followsUnder[b] == Follows::kNo) file_.clear();
      }
      if (!file_.empty()) return;
      Clear();
    }
  }
  ~PrivateNames() { Clear(); }
  PrivateNames(const PrivateNames&) = delete;
  PrivateNames& operator=(const PrivateNames&) = delete;

  // The name that leads to the file; "" where none could be made.
  const std::string& File() const { return file_; }

  // After the library could not open File(): whether the link no longer leads to the file open as
  // `fd` (then the failure is no answer of the file's, and the base is not used again).
  bool NotFollowed(int fd) {
    if (file_.empty() || LeadsTo(file_, fd)) return false;
    followsUnder[base_] = Follows::kNo;
    return true;
  }

  // Names the file open as `fd` `name` in the folder (a name, or a folder and a name); the whole path,
  // or "" where it cannot be made.
  std::string Link(int fd, const std::string& name) {
    if (folder_.empty() || fd < 0) return "";
    const size_t slash = name.find('/');
    if (slash != std::string::npos) {
      const std::string sub = folder_ + name.substr(0, slash);
      if (mkdir(sub.c_str(), 0700) == 0) {
        made_.push_back(sub);
        if (chmod(sub.c_str(), 0700) != 0) return "";
      } else if (errno != EEXIST) {
        return "";
      }
    }
    const std::string path = folder_ + name;
    if (symlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path.c_str()) != 0) return "";
    made_.push_back(path);
    return path;
  }
  void Unlink(const std::string& path) { unlink(path.c_str()); }

 private:
  void Clear() {
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) std::remove(it->c_str());
    if (!folder_.empty()) rmdir(folder_.c_str());
    made_.clear();
    folder_.clear();
    file_.clear();
  }

  std::string folder_;             // with its closing slash; "" when none could be made
  size_t base_ = 0;                // the base it was made under
  std::string file_;               // the chosen file's name in it
  std::vector<std::string> made_;  // in the order made, so removed last first
};

// The most bytes a resource fork beside a file may have to be taken as one: Sound Designer II keeps a
// few kilobytes there, and Mac clients' AppleDouble files little more. The library reads a fork whole,
// so a larger one (a sparse file of gigabytes costs its maker nothing) would cost its size in memory.
constexpr long long kMostForkBytes = 4LL << 20;

// The resource fork the library looks for beside a file it opens by name, and where, opened as the
// chosen file is. Only what a Mac client leaves for the file is taken: its owner's, of a fork's size.
// A pipe, device or folder of that name, another user's file, or one too large is passed over like a
// missing one, so that nobody else who can write the folder decides what the file loads as.
struct Fork {
  TStream stream;
  std::string name;  // where it lies beside the file
};
Fork FindFork(const std::string& path, int fileFd) {
  const std::string name = StripDir(path);
  const std::string folder = path.substr(0, path.size() - name.size());
  for (const std::string& at : {"._" + name, ".AppleDouble/" + name}) {
    TStream s = ReadStream(folder + at);
    struct stat fork, file;
    if (s && fstat(StreamDescriptor(s), &fork) == 0 && fstat(fileFd, &file) == 0 && fork.st_uid == file.st_uid &&
        fork.st_size <= kMostForkBytes)
      return {s, at};
  }
  return {};
}

SNDFILE* OpenByName(const std::string& path, SF_INFO& info) {
  std::memset(&info, 0, sizeof info);
  return sf_open(path.c_str(), SFM_READ, &info);
}

// Opens the stream's file in the library as the library opens the name it was chosen by.
SNDFILE* OpenInLibrary(const TStream& stream, HandleIo& io, SF_INFO& info) {
  const std::string& chosen = StreamOpenedAs(stream);
  // Each turn either opens, or finds a base whose links lead nowhere and leaves it for good.
  for (;;) {
    PrivateNames names(io.fd, StripDir(chosen));
    if (names.File().empty()) return OpenThroughFromRoot(io, chosen, info);
    if (const Fork fork = FindFork(chosen, io.fd); fork.stream) {
      const std::string linked = names.Link(StreamDescriptor(fork.stream), fork.name);
      if (!linked.empty()) {
        if (SNDFILE* f = OpenByName(names.File(), info)) return f;
        names.Unlink(linked);
      }
    }
    if (SNDFILE* f = OpenByName(names.File(), info)) return f;
    // While the link leads to the file, whatever the library says (a file made unreadable since it
    // was checked, say) is the file's own answer, as it would be by name.
    if (sf_error(nullptr) != SF_ERR_SYSTEM || !names.NotFollowed(io.fd)) return nullptr;
  }
}

}  // namespace

TAudioSample LoadAudioSample(const std::string& path, long long maxBytes, long long firstFrames) {
  // The stream opens without blocking and takes regular files only: no pipe or device reaches the library.
  return LoadAudioSample(ReadStream(path), maxBytes, firstFrames);
}

TAudioSample LoadAudioSample(const TStream& stream, long long maxBytes, long long firstFrames) {
  HandleIo io;
  io.fd = StreamDescriptor(stream);
  io.size = StreamSize(stream);
  if (io.fd < 0) return nullptr;
  SF_INFO info;
  SNDFILE* f = OpenInLibrary(stream, io, info);
  if (!f) return nullptr;
  TAudioSample s;
  if (info.channels > 0 && info.samplerate > 0) {
    const int ch = info.channels == 1 ? 1 : 2;
    // A sample's length and its byte size are ints.
    const long long maxFrames = std::min(std::max(maxBytes, 0LL), static_cast<long long>(INT_MAX)) / (2 * ch);
    try {
      s = ReadSample(f, info, io.size, maxFrames, firstFrames);
    } catch (const std::bad_alloc&) {
      s = nullptr;
      audio::Shortfall();
    }
  }
  sf_close(f);
  return s;
}
