/*
 * Reads a WAV by walking its chunks, noting the format and where the samples lie, and loading the
 * samples only once both are known and accepted. Writing builds the whole header in memory first,
 * since its sizes depend on the sample data, then sends header, samples and pad byte through
 * WriteOutputFile. Sample bytes are copied unconverted both ways.
 */
#include "host/Wav.h"

#include <sys/types.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/base/FloatToInt.h"
#include "host/HostError.h"
#include "host/InputFile.h"
#include "host/OutputFile.h"

namespace kova::host {
namespace {

constexpr uint16_t kTagPcm = 1;
constexpr uint16_t kTagFloat = 3;
constexpr uint16_t kTagExtensible = 0xFFFE;

// Put together byte by byte, so the result depends on neither the machine's byte order nor the
// pointer's alignment.
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

void Put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& s, uint16_t v) {
  s.push_back(char(v & 0xFF));
  s.push_back(char(v >> 8));
}

[[noreturn]] void Bad(const std::string& path, const std::string& why) { InputFileFails(path, "WAV", why); }

// Reads exactly n bytes at the file's position.
bool ReadBytes(std::FILE* f, void* to, size_t n) { return n == 0 || std::fread(to, 1, n, f) == n; }

}  // namespace

Sound ReadWav(const std::string& path) {
  // The header first: nothing past its 12 bytes is read from a file that is not
  // a WAV, and a chunk's body is read only when it is the format or the data.
  InputFile in = OpenInputFile(path, "WAV");
  std::FILE* f = in.file.get();
  uint8_t head[12];
  if (in.size < 12 || !ReadBytes(f, head, 12) || std::memcmp(head, "RIFF", 4) != 0 ||
      std::memcmp(head + 8, "WAVE", 4) != 0)
    Bad(path, "not a WAV file");

  bool have_fmt = false, have_data = false;
  uint16_t tag = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  // Offsets are 64-bit, so adding a 32-bit chunk size to a position cannot wrap.
  uint64_t data_at = 0, data_size = 0;
  // Fewer than 8 bytes at the end cannot hold a chunk header and end the walk without an error.
  for (uint64_t at = 12; at + 8 <= in.size;) {
    uint8_t chunk[8];
    if (fseeko(f, off_t(at), SEEK_SET) != 0 || !ReadBytes(f, chunk, 8)) Bad(path, "damaged file");
    const uint64_t size = Le32(chunk + 4);
    const uint64_t body = at + 8;
    const uint64_t avail = in.size - body;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // Both the declared size and the bytes really left in the file must cover the 16 fields
      // bytes read below.
      if (size < 16 || avail < 16) Bad(path, "short format chunk");
      uint8_t p[40];
      if (!ReadBytes(f, p, 16)) Bad(path, "damaged file");
      tag = Le16(p);
      channels = Le16(p + 2);
      rate = Le32(p + 4);
      bits = Le16(p + 14);
      // An extensible chunk names its real sample type further on. The file position is already at
      // byte 16, so the next 24 bytes complete the 40.
      if (tag == kTagExtensible) {
        if (size < 40 || avail < 40) Bad(path, "short extensible format chunk");
        if (!ReadBytes(f, p + 16, 24)) Bad(path, "damaged file");
        tag = Le16(p + 24);  // the sub-format's leading code
      }
      have_fmt = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data_at = body;
      // A data chunk that claims more than the file holds is cut to what is there, so a truncated
      // file still gives its samples.
      data_size = size < avail ? size : avail;
      have_data = true;
    }
    // The chunk reaches past the end of the file, so no other can follow it.
    if (size > avail) break;
    // Chunks start at even distances: a body at 20 with size 5 is followed by a pad byte, and the
    // next chunk is at 26.
    at = body + size + (size & 1);
  }
  // Checked after the walk because the two chunks are accepted in either order.
  if (!have_fmt || !have_data) Bad(path, "no format or data chunk");
  if (channels == 0 || rate == 0) Bad(path, "no channels or no rate");
  Sound s;
  s.rate = double(rate);
  s.channels = channels;
  if (tag == kTagPcm && bits == 16) {
    s.kind = SampleKind::Pcm16;
  } else if (tag == kTagFloat && bits == 32) {
    s.kind = SampleKind::Float32;
  } else {
    Bad(path, "only 16-bit PCM and 32-bit float samples are read");
  }
  const uint64_t frame_bytes = uint64_t(channels) * uint64_t(s.sample_size());
  // Dividing and multiplying back drops a partial last frame: 16-bit stereo has 4-byte frames, so
  // 1027 data bytes become 1024.
  s.bytes.resize(size_t(data_size / frame_bytes * frame_bytes));
  if (fseeko(f, off_t(data_at), SEEK_SET) != 0 || !ReadBytes(f, s.bytes.data(), s.bytes.size()))
    Bad(path, "damaged file");
  return s;
}

void WriteWav(const std::string& path, const Sound& sound) {
  // Checked before any size is narrowed to 32 bits. The 64 bytes kept free cover what the RIFF
  // size adds to the samples, at most 51 with the float chunks and the pad byte.
  if (sound.bytes.size() > kMaxWavDataBytes) throw HostError(kExitFailure, path + ": the sound is too long for a WAV file");
  const bool is_float = sound.kind == SampleKind::Float32;
  const uint16_t bits = uint16_t(sound.sample_size() * 8);
  const uint16_t block = uint16_t(sound.channels * sound.sample_size());
  // Rounded to the nearest whole rate, as the field is an integer: 44099.6 is written as 44100.
  const uint32_t rate = uint32_t(TruncClamped(std::floor(sound.rate + 0.5), INT32_MAX));
  const uint32_t data_size = uint32_t(sound.bytes.size());

  std::string fmt;
  Put16(fmt, is_float ? kTagFloat : kTagPcm);
  Put16(fmt, uint16_t(sound.channels));
  Put32(fmt, rate);
  Put32(fmt, rate * block);
  Put16(fmt, block);
  Put16(fmt, bits);
  // The extra field makes the float format chunk 18 bytes long, against 16 for PCM.
  if (is_float) Put16(fmt, 0);  // no extension

  std::string head = "RIFF";
  const uint32_t fact_size = is_float ? 12 : 0;
  // Counts everything after this field itself. For PCM with 100 data bytes that is 4 + 8 + 16 + 0
  // + 8 + 100 + 0 = 136, in a file of 144 bytes.
  Put32(head, uint32_t(4 + 8 + fmt.size() + fact_size + 8 + data_size + (data_size & 1)));
  head += "WAVEfmt ";
  Put32(head, uint32_t(fmt.size()));
  head += fmt;
  if (is_float) {
    head += "fact";
    Put32(head, 4);
    Put32(head, uint32_t(sound.frames()));
  }
  head += "data";
  // The data size leaves out the pad byte, though the RIFF size above includes it.
  Put32(head, data_size);

  // The callback reports failure by returning the error text, and success by an empty string.
  WriteOutputFile(path, "WAV", [&](std::FILE* f) -> std::string {
    const char pad = 0;
    if (std::fwrite(head.data(), 1, head.size(), f) != head.size() ||
        (!sound.bytes.empty() && std::fwrite(sound.bytes.data(), 1, sound.bytes.size(), f) != sound.bytes.size()) ||
        ((data_size & 1) && std::fwrite(&pad, 1, 1, f) != 1))
      return std::strerror(errno);
    return "";
  });
}

}  // namespace kova::host
