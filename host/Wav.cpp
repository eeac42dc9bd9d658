#include "host/Wav.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/FloatToInt.h"
#include "host/HostError.h"

namespace kova::host {
namespace {

constexpr uint16_t kTagPcm = 1;
constexpr uint16_t kTagFloat = 3;
constexpr uint16_t kTagExtensible = 0xFFFE;

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

void Put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& s, uint16_t v) {
  s.push_back(char(v & 0xFF));
  s.push_back(char(v >> 8));
}

[[noreturn]] void Bad(const std::string& path, const std::string& why) {
  throw HostError(kExitBadInput, path + ": " + why);
}

}  // namespace

Sound ReadWav(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) Bad(path, "cannot open");
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 || std::memcmp(file.data() + 8, "WAVE", 4) != 0)
    Bad(path, "not a WAV file");

  bool have_fmt = false, have_data = false;
  uint16_t tag = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  const uint8_t* data = nullptr;
  size_t data_size = 0;
  for (size_t at = 12; at + 8 <= file.size();) {
    const uint8_t* chunk = file.data() + at;
    const size_t size = Le32(chunk + 4);
    const size_t body = at + 8;
    const size_t avail = file.size() - body;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16 || avail < 16) Bad(path, "short format chunk");
      const uint8_t* p = chunk + 8;
      tag = Le16(p);
      channels = Le16(p + 2);
      rate = Le32(p + 4);
      bits = Le16(p + 14);
      if (tag == kTagExtensible) {
        if (size < 40 || avail < 40) Bad(path, "short extensible format chunk");
        tag = Le16(p + 24);  // the sub-format's leading code
      }
      have_fmt = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = chunk + 8;
      data_size = size < avail ? size : avail;
      have_data = true;
    }
    if (size > avail) break;
    at = body + size + (size & 1);
  }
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
  const size_t frame_bytes = size_t(channels) * size_t(s.sample_size());
  s.bytes.assign(data, data + (data_size / frame_bytes) * frame_bytes);
  return s;
}

void WriteWav(const std::string& path, const Sound& sound) {
  if (sound.bytes.size() > kMaxWavDataBytes) throw HostError(kExitFailure, path + ": the sound is too long for a WAV file");
  const bool is_float = sound.kind == SampleKind::Float32;
  const uint16_t bits = uint16_t(sound.sample_size() * 8);
  const uint16_t block = uint16_t(sound.channels * sound.sample_size());
  const uint32_t rate = uint32_t(TruncClamped(std::floor(sound.rate + 0.5), INT32_MAX));
  const uint32_t data_size = uint32_t(sound.bytes.size());

  std::string fmt;
  Put16(fmt, is_float ? kTagFloat : kTagPcm);
  Put16(fmt, uint16_t(sound.channels));
  Put32(fmt, rate);
  Put32(fmt, rate * block);
  Put16(fmt, block);
  Put16(fmt, bits);
  if (is_float) Put16(fmt, 0);  // no extension

  std::string head = "RIFF";
  const uint32_t fact_size = is_float ? 12 : 0;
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
  Put32(head, data_size);

  std::ofstream f(path, std::ios::binary);
  f.write(head.data(), std::streamsize(head.size()));
  f.write(reinterpret_cast<const char*>(sound.bytes.data()), std::streamsize(sound.bytes.size()));
  if (data_size & 1) f.put('\0');
  if (!f) throw HostError(kExitFailure, "cannot write " + path);
}

}  // namespace kova::host
