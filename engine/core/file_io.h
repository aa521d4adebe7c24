// Reading and writing the files that come from outside the program: the stores of the data folder,
// the settings, the input script, a font. One reader and one writer for all of them, so that each
// holds the same promises:
//
// - The reader never throws and never waits: it reads regular files only (a folder, a FIFO, a
//   device or a socket is refused without being read), at most `limit` bytes (a larger file is
//   refused), and says why it gave nothing back in words that fit a log line.
// - The writer replaces a file atomically: the text goes to a temporary file under a fresh
//   name created exclusively in the same folder (a link planted there is never followed, and two
//   processes writing one file never share a temporary), is flushed to the disk, renamed over
//   the file, and the folder is flushed; a crash at any moment leaves the old file or the new
//   one. It never replaces a file that exists but may not be read, so a store the game cannot
//   read is left as it is rather than lost.
// - A file read and found bad is set aside under a name of its own, never over an earlier one.
//
// POSIX only. The replace hook is a documented process-wide setting, set once at start-up.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace recess {

namespace files {

// Bounds for what is read: a store or the settings, an input script, a font.
inline constexpr std::size_t kStoreLimit = 4u << 20;
inline constexpr std::size_t kScriptLimit = 64u << 20;
inline constexpr std::size_t kFontLimit = 256u << 20;

struct FileText {
  enum class Status {
    Read,        // `text` holds the whole file
    Missing,     // nothing at that path
    NotAFile,    // a folder, FIFO, device or socket: not read
    TooLarge,    // a regular file over the limit: not read
    Unreadable,  // there, but it may not be read (permissions, I/O error)
  };
  Status status = Status::Missing;
  std::string text;
  // Why nothing was read, as the end of a sentence about the file: "is a folder",
  // "is larger than 4 MB", "cannot be read (Permission denied)". Empty when read or missing.
  std::string problem;
  bool read() const { return status == Status::Read; }
};

// Reads a whole regular file of at most `limit` bytes. Links are followed to what they name.
FileText read_outside_file(const std::filesystem::path& file, std::size_t limit);

// Whether `file` is a regular file of at most `limit` bytes that this process may read; when
// not, `problem` says why in the words of FileText::problem. For files opened by a library.
bool check_readable_file(const std::filesystem::path& file, std::size_t limit, std::string* problem);

// Renames a file that was read and found bad to "<name>.corrupt", or "<name>.corrupt.1",
// ".corrupt.2" ... when those are taken, never replacing an earlier copy. Returns the new path,
// or nothing (with `problem` set) when it could not be moved.
std::optional<std::filesystem::path> set_aside(const std::filesystem::path& file, std::string* problem = nullptr);

// What a store found at its name when it opened (open_store).
struct StoreOpening {
  enum class Outcome {
    Missing,    // nothing there: a first launch
    Loaded,     // read, and the store took its text
    SetAside,   // read and found bad, or too large to read: moved to `aside`
    Stuck,      // read and found bad, or too large, but it could not be moved (`problem` says why)
    LeftAlone,  // not read: not a regular file, or one this process may not read
  };
  Outcome outcome = Outcome::Missing;
  // Why the file was not taken, as the end of a sentence about it ("is not a preference file",
  // "is a folder"); empty when missing or loaded.
  std::string what;
  std::filesystem::path aside;
  std::string problem;
  // A store that is stuck with a bad file or left one alone must not write over it.
  bool writable() const { return outcome != Outcome::Stuck && outcome != Outcome::LeftAlone; }
};

// Opens a store's file: clears a killed writer's temporaries, reads the file within the store
// bound and hands its text to `take`, which returns false when the text is not a store of its
// kind (`not_this_kind` then names what it is not, "is not a preference file"). Only a file that
// was read and found bad, or one too large to read, is set aside; anything that could not be read
// is left as it is.
StoreOpening open_store(const std::filesystem::path& file, std::string_view not_this_kind,
                        const std::function<bool(const std::string& text)>& take);

// Removes temporary files that the writer left behind for `file` when a process was killed
// mid-write (older than a minute, so another instance's write in progress is left alone).
void remove_stale_temporaries(const std::filesystem::path& file);

// Creates `file` exclusively (never over anything at that name, never through a link) and writes
// `text` to it, flushed to the disk. False with `problem` set otherwise, and `taken` when the name
// was in use; what a failed write made is removed.
bool create_new_file(const std::filesystem::path& file, std::string_view text, std::string* problem,
                     bool* taken = nullptr);
// Writes `text` into the device or FIFO at `file` (one named on the command line, /dev/stdout)
// without replacing it; false with `problem` set when not all of it could be written.
bool write_into_existing(const std::filesystem::path& file, std::string_view text, std::string* problem);

// Opens /dev/null on whichever of descriptors 0, 1 and 2 the process was started without, so that
// no file opened later takes one of their numbers (a store opened as descriptor 2 would receive
// what is written to stderr). Called first thing at start-up.
void keep_standard_descriptors_open();

// Called after a file has been durably replaced by write_file_atomically, with its path; a
// platform whose files need one more step to persist (browser storage) sets it once.
using ReplacedHook = std::function<void(const std::filesystem::path& file)>;
void set_after_durable_replace(ReplacedHook hook);

}  // namespace files

// Writes `text` to `file` atomically (see above), creating the folder if needed. Returns false
// (and logs one line) on failure, leaving the old file in place. A folder, FIFO, socket or device
// at that name (or a link to one) is never replaced.
bool write_file_atomically(const std::filesystem::path& file, std::string_view text);
// The same for a store, which never writes what its reader would refuse: a text over
// files::kStoreLimit is not written (one line in the log) and the old file stays.
bool write_store_atomically(const std::filesystem::path& file, std::string_view text);

}  // namespace recess
