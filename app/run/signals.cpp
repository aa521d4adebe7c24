#include "app/run/signals.h"

#include <csignal>
#include <initializer_list>

namespace recess::app::signals {

namespace {
// Written only by the handler, read by the loop: the one kind of state a handler may touch.
volatile std::sig_atomic_t received = 0;

extern "C" void on_stop_signal(int signal) { received = signal; }
}  // namespace

void catch_stop_signals() {
  struct sigaction sa {};
  sa.sa_handler = on_stop_signal;
  sigemptyset(&sa.sa_mask);
  // Once caught, the default comes back: a second Ctrl-C ends a run that does not stop.
  sa.sa_flags = SA_RESETHAND | SA_RESTART;
  for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &sa, nullptr);
}

void ignore_file_size_signal() { std::signal(SIGXFSZ, SIG_IGN); }

void ignore_broken_pipe_signal() { std::signal(SIGPIPE, SIG_IGN); }

int stop_signal() { return received; }

const char* name(int signal) {
  switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
  }
}

}  // namespace recess::app::signals
