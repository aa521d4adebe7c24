// recess_sounds: the game's sounds for the ear and the sound checks, without the game.
//   recess_sounds write DIR        every clip and music piece as DIR/NAME.wav (48 kHz mono float)
//   recess_sounds stats FILE...    peak, RMS, samples at full scale, loudness of each mix: a WAV
//                                  file of the headless run's --mix, or the window's raw float
//                                  output (SDL_AUDIODRIVER=disk, SDL_DISKAUDIOFILE=FILE.raw)
#include "app/audio/clips.h"
#include "app/audio/mix_stats.h"
#include "app/audio/wav_file.h"
#include "engine/core/file_io.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace recess;

namespace {

int usage() {
  std::fprintf(stderr, "usage: recess_sounds write DIR | recess_sounds stats FILE...\n");
  return 2;
}

bool ends_with(const std::string& s, const char* end) {
  const std::size_t n = std::strlen(end);
  return s.size() >= n && s.compare(s.size() - n, n, end) == 0;
}

int stats(int argc, char** argv) {
  int status = 0;
  for (int i = 2; i < argc; ++i) {
    const std::string path = argv[i];
    std::vector<float> samples;
    int rate = audio::kSampleRate;
    if (ends_with(path, ".raw")) {
      const auto read = files::read_outside_file(path, std::size_t{1} << 30);
      if (!read.read()) {
        std::fprintf(stderr, "recess_sounds: %s %s\n", path.c_str(), read.problem.c_str());
        status = 1;
        continue;
      }
      samples.resize(read.text.size() / sizeof(float));
      std::memcpy(samples.data(), read.text.data(), samples.size() * sizeof(float));
    } else {
      std::string problem;
      auto wav = audio::read_wav(path, &problem);
      if (!wav) {
        std::fprintf(stderr, "recess_sounds: %s %s\n", path.c_str(), problem.c_str());
        status = 1;
        continue;
      }
      samples = std::move(wav->samples);
      rate = wav->rate;
    }
    const auto s = audio::measure_mix(samples.data(), samples.size(), rate);
    std::printf("%s: %s\n", path.c_str(), audio::format_stats(s).c_str());
  }
  return status;
}

int write(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  for (const std::string& name : audio::clip_names()) {
    const std::string path = (std::filesystem::path(dir) / (name + ".wav")).string();
    if (!audio::write_wav(path, audio::synthesize_clip(name), audio::kSampleRate)) {
      std::fprintf(stderr, "recess_sounds: couldn't write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s\n", path.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "write") == 0 && argc == 3) return write(argv[2]);
  if (argc >= 3 && std::strcmp(argv[1], "stats") == 0) return stats(argc, argv);
  return usage();
}
