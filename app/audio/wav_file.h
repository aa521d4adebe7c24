// WAV files of the mix: mono 32-bit float at the mixer's rate, written as the run goes (the
// header's sizes are filled in when the file is closed, so a run cut short still leaves the
// samples written so far behind a header that says "to the end"), and read back whole for the
// measurements and the tests. Only the float mono files this writer makes are read; anything
// else is refused with a reason.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace recess::audio {

class WavWriter {
 public:
  WavWriter(const std::string& path, int rate);
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  bool ok() const { return out_ != nullptr && !failed_; }
  // False once a write has failed (a full disk, a file size limit); nothing more is written.
  bool write(const float* samples, std::size_t count);
  // Writes the sizes into the header and closes; false when that fails.
  bool close();
  std::uint64_t samples_written() const { return written_; }

 private:
  std::FILE* out_ = nullptr;
  int rate_ = 0;
  std::uint64_t written_ = 0;
  bool failed_ = false;
};

struct WavData {
  int rate = 0;
  std::vector<float> samples;
};

// The samples of a float mono WAV file, or nothing with `problem` saying why.
std::optional<WavData> read_wav(const std::string& path, std::string* problem = nullptr);
// Writes a whole clip at once (the listening files); false when the file cannot be written.
bool write_wav(const std::string& path, const std::vector<float>& samples, int rate);

}  // namespace recess::audio
