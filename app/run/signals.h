// Signals a run must survive or end cleanly on. SIGTERM, SIGINT and SIGHUP only record that they
// came (the handler sets a flag, nothing else, so it is safe at any moment); the run asks before
// every game frame, on every platform, and ends as it would at its last second: trace flushed,
// summary printed, but with the status 128 + the signal's number. A second such signal kills at
// once.
// SIGXFSZ is ignored, so a write past the file size limit (`ulimit -f`) fails like one on a full
// disk, and is handled as such, instead of killing the game at its first write; SIGPIPE likewise,
// so a trace on standard output into a pipe whose reader has gone fails as a write does.
#pragma once

namespace recess::app::signals {

void catch_stop_signals();
void ignore_file_size_signal();
void ignore_broken_pipe_signal();
// The stop signal received, or 0.
int stop_signal();
// The signal's name for a log line ("SIGTERM").
const char* name(int signal);

}  // namespace recess::app::signals
