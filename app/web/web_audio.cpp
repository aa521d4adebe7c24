/*
 * Pulls mono samples from the mixer on the main loop and schedules them back to back on the
 * browser's audio clock. A successful open must come first: it creates the context and keeps the
 * mixer that pump draws from. Each pump asks how much sound is still queued, then mixes chunks
 * into one reused buffer until the lead is filled.
 */
#include "app/web/web_audio.h"

#include "app/audio/clips.h"

#include "engine/core/log.h"

#include <emscripten.h>

#include <algorithm>

namespace recess::web {

namespace {

constexpr int kChunkFrames = 1024;
constexpr double kLeadSeconds = 0.12;

// clang-format off
EM_JS(int, recess_js_audio_open, (int rate), {
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return 0;
  let ctx;
  try { ctx = new Context({ sampleRate: rate, latencyHint: "interactive" }); } catch (e) {
    // The context may then run at another rate; each buffer carries its own rate, so the browser
    // resamples it.
    try { ctx = new Context(); } catch (e2) { return 0; }
  }
  // `queued` and `peak` count what went out (seconds, largest sample), for the page's tests.
  Module.recessAudio = { ctx: ctx, end: 0, queued: 0, peak: 0 };
  const resume = function () {
    // Resuming finishes asynchronously, so the listeners usually stay until a later gesture finds
    // the context running.
    if (ctx.state !== "running") ctx.resume().catch(function () {});
    if (ctx.state === "running") {
      for (const t of ["touchend", "mousedown", "keydown", "pointerup"]) window.removeEventListener(t, resume, true);
    }
  };
  for (const t of ["touchend", "mousedown", "keydown", "pointerup"]) window.addEventListener(t, resume, true);
  return 1;
});
// Seconds of sound queued past the audio clock, or -1 while the context is not running.
EM_JS(double, recess_js_audio_ahead, (), {
  const a = Module.recessAudio;
  if (!a || a.ctx.state !== "running") return -1;
  return Math.max(0, a.end - a.ctx.currentTime);
});
// The samples are copied out of the heap, so the caller may overwrite them at once.
EM_JS(void, recess_js_audio_queue, (const float* samples, int frames, int rate), {
  const a = Module.recessAudio;
  const buffer = a.ctx.createBuffer(1, frames, rate);
  const data = HEAPF32.subarray(samples >> 2, (samples >> 2) + frames);
  buffer.getChannelData(0).set(data);
  for (let i = 0; i < frames; ++i) a.peak = Math.max(a.peak, Math.abs(data[i]));
  a.queued += frames / rate;
  const node = a.ctx.createBufferSource();
  node.buffer = buffer;
  node.connect(a.ctx.destination);
  // A queue that ran dry starts again a moment from now.
  const at = Math.max(a.end, a.ctx.currentTime + 0.02);
  node.start(at);
  a.end = at + frames / rate;
});
// clang-format on

}  // namespace

bool WebAudio::open(audio::Mixer& mixer) {
  if (!recess_js_audio_open(audio::kSampleRate)) {
    log::warning("sound: this browser has no Web Audio; playing silent");
    return false;
  }
  mixer_ = &mixer;
  mixer.start();
  chunk_.resize(kChunkFrames);
  return true;
}

void WebAudio::pump(bool paused, double seconds) {
  if (!mixer_ || paused) return;
  double ahead = recess_js_audio_ahead();
  if (ahead < 0) {
    // Capped, so a 3 s stall mixes only 0.25 s here.
    int left = static_cast<int>(std::min(seconds, 0.25) * audio::kSampleRate);
    for (; left > 0; left -= kChunkFrames) mixer_->mix(chunk_.data(), std::min(left, kChunkFrames));
    return;
  }
  const double chunk_seconds = static_cast<double>(kChunkFrames) / audio::kSampleRate;
  // At 48000 Hz, for example, a chunk lasts 21.3 ms, so an empty queue takes six; the limit of 16
  // bounds one frame's work.
  for (int i = 0; ahead < kLeadSeconds && i < 16; ++i, ahead += chunk_seconds) {
    mixer_->mix(chunk_.data(), kChunkFrames);
    recess_js_audio_queue(chunk_.data(), kChunkFrames, audio::kSampleRate);
  }
}

}  // namespace recess::web
