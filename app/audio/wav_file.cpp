// WAV files of the mix; see wav_file.h.
#include "app/audio/wav_file.h"

#include "engine/core/file_io.h"

#include <cstring>

namespace recess::audio {

namespace {

// Stands in a 32-bit size field when the length is not yet known or does not fit; read_wav takes
// it in the data chunk as "up to the end of the file".
constexpr std::uint32_t kUnknownSize = 0xffffffffu;
// An hour and a half of mix; longer files are not read back whole.
constexpr std::size_t kReadLimit = 1u << 30;

// Low byte first whatever the machine's own byte order, as WAV fields are laid out: 450 (0x1c2) is
// stored as c2 01 00 00.
void put32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void put16(unsigned char* p, std::uint16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
// Each byte is widened before its shift: left as an int, a top byte of 0x80 or more would be
// shifted into the sign bit.
std::uint32_t get32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t get16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// The header of an IEEE float mono file holding `samples` samples: the format chunk in its
// 18-byte form and a "fact" chunk with the sample count, as float WAV files are to have.
constexpr std::size_t kHeader = 58;
void header(unsigned char* h, int rate, std::uint64_t samples) {
  const std::uint64_t bytes = samples * 4;
  // The RIFF size covers the data plus the 50 header bytes after its own field, so the limit
  // leaves room for that sum in 32 bits: 100 samples give a data size of 400 and a RIFF size of
  // 450. Past the limit all three sizes become kUnknownSize together.
  const bool known = bytes <= 0xffffffffull - kHeader;
  const std::uint32_t data = known ? static_cast<std::uint32_t>(bytes) : kUnknownSize;
  std::memcpy(h, "RIFF", 4);
  put32(h + 4, known ? data + static_cast<std::uint32_t>(kHeader - 8) : kUnknownSize);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  put32(h + 16, 18);
  put16(h + 20, 3);  // IEEE float
  put16(h + 22, 1);  // mono
  put32(h + 24, static_cast<std::uint32_t>(rate));
  put32(h + 28, static_cast<std::uint32_t>(rate) * 4);
  put16(h + 32, 4);
  put16(h + 34, 32);
  put16(h + 36, 0);  // no extension
  std::memcpy(h + 38, "fact", 4);
  put32(h + 42, 4);
  put32(h + 46, known ? static_cast<std::uint32_t>(samples) : kUnknownSize);
  std::memcpy(h + 50, "data", 4);
  put32(h + 54, data);
}

}  // namespace

WavWriter::WavWriter(const std::string& path, int rate) {
  out_ = std::fopen(path.c_str(), "wb");
  if (!out_) return;
  unsigned char h[kHeader];
  header(h, rate, 0);
  // header() was given zero samples and wrote sizes that say "empty"; these two are overwritten so
  // that a run that never reaches close() can still be read back.
  put32(h + 4, kUnknownSize);
  put32(h + 54, kUnknownSize);
  failed_ = std::fwrite(h, 1, sizeof h, out_) != sizeof h;
  rate_ = rate;
}

WavWriter::~WavWriter() { close(); }

bool WavWriter::write(const float* samples, std::size_t count) {
  if (!ok()) return false;
  if (count && std::fwrite(samples, sizeof(float), count, out_) != count) failed_ = true;
  written_ += count;
  return !failed_;
}

bool WavWriter::close() {
  if (!out_) return !failed_;
  unsigned char h[kHeader];
  header(h, rate_, written_);
  // After a failed write the header is left as the constructor wrote it, with its open-ended
  // sizes, but the file is still closed below.
  if (!failed_ && (std::fseek(out_, 0, SEEK_SET) != 0 || std::fwrite(h, 1, sizeof h, out_) != sizeof h))
    failed_ = true;
  // fclose flushes what stdio still buffers, so a full disk may show up only here.
  if (std::fclose(out_) != 0) failed_ = true;
  // Makes a second close(), such as the destructor's, skip the file instead of closing it twice.
  out_ = nullptr;
  return !failed_;
}

std::optional<WavData> read_wav(const std::string& path, std::string* problem) {
  auto refuse = [&](const std::string& why) -> std::optional<WavData> {
    if (problem) *problem = why;
    return std::nullopt;
  };
  const auto read = files::read_outside_file(path, kReadLimit);
  if (!read.read()) return refuse(read.problem.empty() ? "does not exist" : read.problem);
  const auto* p = reinterpret_cast<const unsigned char*>(read.text.data());
  const std::size_t n = read.text.size();
  // 44 bytes is the least that holds the 12-byte RIFF start, a 24-byte format chunk and an 8-byte
  // data chunk header.
  if (n < 44 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0)
    return refuse("is not a WAV file");
  WavData wav;
  bool format_ok = false;
  // Walks the chunks by their sizes and skips unknown ones. In a file from WavWriter the format
  // chunk is at 12, "fact" at 38 and "data" at 50, so the samples begin at 58. The format chunk
  // has to come before the data.
  for (std::size_t at = 12; at + 8 <= n;) {
    const std::uint32_t size = get32(p + at + 4);
    const std::size_t body = at + 8;
    if (std::memcmp(p + at, "fmt ", 4) == 0 && size >= 16 && body + 16 <= n) {
      format_ok = get16(p + body) == 3 && get16(p + body + 2) == 1 && get16(p + body + 14) == 32;
      wav.rate = static_cast<int>(get32(p + body + 4));
    } else if (std::memcmp(p + at, "data", 4) == 0) {
      if (!format_ok) return refuse("is not a mono 32-bit float WAV file");
      // A size of "to the end" (a run cut short) reads what is there.
      const std::size_t bytes = size == kUnknownSize ? n - body : std::min<std::size_t>(size, n - body);
      // Whole samples only: 10 bytes left give 2 samples and the odd 2 bytes are dropped.
      wav.samples.resize(bytes / 4);
      std::memcpy(wav.samples.data(), p + body, wav.samples.size() * 4);
      return wav;
    }
    // Chunks are padded to an even length, and the size does not count the pad byte: after a
    // 5-byte body the next chunk starts 6 bytes on.
    at = body + size + (size & 1);
  }
  return refuse("has no samples");
}

bool write_wav(const std::string& path, const std::vector<float>& samples, int rate) {
  WavWriter w(path, rate);
  w.write(samples.data(), samples.size());
  return w.close();
}

}  // namespace recess::audio
