#include "engine/core/file_io.h"

#include "engine/core/excerpt.h"
#include "engine/core/log.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace recess {

namespace files {

namespace {

std::string reason(int err) { return std::string("cannot be read (") + std::strerror(err) + ")"; }

std::string megabytes(std::size_t bytes) {
  return bytes % (1u << 20) == 0 ? std::to_string(bytes >> 20) + " MB" : std::to_string(bytes) + " bytes";
}

// Classifies what stat found; true when it is a regular file within the limit.
bool usable(const struct stat& st, std::size_t limit, FileText& out) {
  if (S_ISDIR(st.st_mode)) {
    out.status = FileText::Status::NotAFile;
    out.problem = "is a folder, not a file";
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    out.status = FileText::Status::NotAFile;
    out.problem = "is not a regular file (a device, FIFO or socket)";
    return false;
  }
  if (static_cast<std::uint64_t>(st.st_size) > limit) {
    out.status = FileText::Status::TooLarge;
    out.problem = "is larger than " + megabytes(limit);
    return false;
  }
  return true;
}

// The temporary files of one target: ".<name>.tmp-<random>", hidden and easy to recognise.
std::string temporary_prefix(const std::string& name) { return "." + name + ".tmp-"; }

std::string random_suffix() {
  unsigned char bytes[8] = {};
#ifdef __EMSCRIPTEN__
  // The browser build's C library has getentropy only (from the browser's crypto source).
  if (::getentropy(bytes, sizeof bytes) != 0) {
#else
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
#endif
    // Without the kernel's randomness the name still differs between processes and calls;
    // O_EXCL keeps it safe either way.
    static std::atomic<unsigned> counter{0};
    const auto t = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const std::uint64_t mix = t ^ (static_cast<std::uint64_t>(::getpid()) << 32) ^ counter++;
    std::memcpy(bytes, &mix, sizeof bytes);
  }
  static const char* hex = "0123456789abcdef";
  std::string s;
  for (unsigned char b : bytes) {
    s += hex[b >> 4];
    s += hex[b & 15];
  }
  return s;
}

bool write_all(int fd, std::string_view text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

ReplacedHook& replaced_hook() {
  static ReplacedHook hook;
  return hook;
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes now, reporting the error a delayed write may only show here.
  bool close() {
    const int r = ::close(fd_);
    fd_ = -1;
    return r == 0;
  }

 private:
  int fd_;
};

}  // namespace

FileText read_outside_file(const std::filesystem::path& file, std::size_t limit) {
  FileText out;
  struct stat st {};
  // Looked at before opening: opening a FIFO would wait for a writer, and a device may act.
  if (::stat(file.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return out;
    out.status = FileText::Status::Unreadable;
    out.problem = reason(errno);
    return out;
  }
  if (!usable(st, limit, out)) return out;
  Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) {
    if (errno == ENOENT) return out;
    out.status = FileText::Status::Unreadable;
    out.problem = reason(errno);
    return out;
  }
  // What was opened is what is read, whatever replaced the path since the first look.
  if (::fstat(fd.get(), &st) != 0 || !usable(st, limit, out)) {
    if (out.problem.empty()) {
      out.status = FileText::Status::Unreadable;
      out.problem = reason(errno);
    }
    return out;
  }
  out.text.resize(static_cast<std::size_t>(st.st_size) + 1);
  std::size_t got = 0;
  for (;;) {
    if (got == out.text.size()) {
      // Grown since fstat: read on up to one byte past the limit.
      if (got > limit) break;
      out.text.resize(std::min(limit + 1, got * 2 + 4096));
    }
    const ssize_t n = ::read(fd.get(), out.text.data() + got, out.text.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      out.status = FileText::Status::Unreadable;
      out.problem = reason(errno);
      out.text.clear();
      return out;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got > limit) {
    out.status = FileText::Status::TooLarge;
    out.problem = "is larger than " + megabytes(limit);
    out.text.clear();
    return out;
  }
  out.text.resize(got);
  out.status = FileText::Status::Read;
  return out;
}

StoreOpening open_store(const std::filesystem::path& file, std::string_view not_this_kind,
                        const std::function<bool(const std::string& text)>& take) {
  using Outcome = StoreOpening::Outcome;
  StoreOpening opening;
  remove_stale_temporaries(file);
  const FileText read = read_outside_file(file, kStoreLimit);
  if (read.status == FileText::Status::Missing) return opening;
  if (read.read() && take(read.text)) {
    opening.outcome = Outcome::Loaded;
    return opening;
  }
  if (read.read() || read.status == FileText::Status::TooLarge) {
    opening.what = read.read() ? std::string(not_this_kind) : read.problem;
    if (auto aside = set_aside(file, &opening.problem)) {
      opening.outcome = Outcome::SetAside;
      opening.aside = std::move(*aside);
    } else {
      opening.outcome = Outcome::Stuck;
    }
    return opening;
  }
  opening.outcome = Outcome::LeftAlone;
  opening.what = read.problem;
  return opening;
}

bool check_readable_file(const std::filesystem::path& file, std::size_t limit, std::string* problem) {
  FileText out;
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) {
    out.problem = errno == ENOENT ? "does not exist" : reason(errno);
  } else if (usable(st, limit, out) && ::access(file.c_str(), R_OK) != 0) {
    out.problem = reason(errno);
  }
  if (problem) *problem = out.problem;
  return out.problem.empty();
}

std::optional<std::filesystem::path> set_aside(const std::filesystem::path& file, std::string* problem) {
  const std::string base = file.string() + ".corrupt";
  for (int n = 0; n < 1000; ++n) {
    const std::string aside = n == 0 ? base : base + "." + std::to_string(n);
    // A new name, never an earlier copy: rename without replacing, or link then unlink where
    // the file system cannot do that.
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
#else
    // No such call (the browser page's file system, which has no hard links either): one
    // process on one thread writes that folder, so a look before the rename is enough.
    struct stat taken {};
    if (::lstat(aside.c_str(), &taken) == 0) continue;
    if (::rename(file.c_str(), aside.c_str()) == 0) return aside;
#endif
    if (errno == EEXIST) continue;
    if (errno == EINVAL || errno == ENOSYS) {
      if (::link(file.c_str(), aside.c_str()) == 0) {
        ::unlink(file.c_str());
        return aside;
      }
      if (errno == EEXIST) continue;
    }
    if (problem) *problem = std::strerror(errno);
    return std::nullopt;
  }
  if (problem) *problem = "a thousand set-aside copies are there already";
  return std::nullopt;
}

void remove_stale_temporaries(const std::filesystem::path& file) {
  const auto dir = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
  const std::string prefix = temporary_prefix(file.filename().string());
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  const std::time_t now = std::time(nullptr);
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    if (name.substr(0, prefix.size()) != prefix) continue;
    struct stat st {};
    if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (now - st.st_mtime > 60) ::unlinkat(::dirfd(d), e->d_name, 0);
  }
  ::closedir(d);
}

bool create_new_file(const std::filesystem::path& file, std::string_view text, std::string* problem, bool* taken) {
  Fd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644));
  if (fd.get() < 0) {
    if (taken) *taken = errno == EEXIST;
    if (problem) *problem = std::strerror(errno);
    return false;
  }
  bool ok = write_all(fd.get(), text) && ::fsync(fd.get()) == 0;
  int saved = errno;
  if (!fd.close() && ok) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    ::unlink(file.c_str());
    if (problem) *problem = std::strerror(saved);
  }
  return ok;
}

bool write_into_existing(const std::filesystem::path& file, std::string_view text, std::string* problem) {
  Fd fd(::open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
  bool ok = fd.get() >= 0 && write_all(fd.get(), text);
  int saved = errno;
  if (fd.get() >= 0 && !fd.close() && ok) {
    ok = false;
    saved = errno;
  }
  if (!ok && problem) *problem = std::strerror(saved);
  return ok;
}

void keep_standard_descriptors_open() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is the one missing: open takes it.
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) ::close(opened);
  }
}

void set_after_durable_replace(ReplacedHook hook) { replaced_hook() = std::move(hook); }

static bool write_atomically(const std::filesystem::path& file, std::string_view text) {
  std::error_code ec;
  const auto dir = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
  const std::string name = file.filename().string();
  std::filesystem::create_directories(dir, ec);
  auto failed = [&](const std::string& why) {
    log::error("couldn't write " + quoted_path(file.string()) + ": " + why);
    return false;
  };
  Fd dfd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dfd.get() < 0) return failed(std::strerror(errno));

  struct stat st {};
  if (::fstatat(dfd.get(), name.c_str(), &st, 0) == 0) {
    if (S_ISDIR(st.st_mode)) return failed("a folder of that name is in the way");
    // Renamed over, a FIFO, socket or device would be gone for whatever else uses it.
    if (!S_ISREG(st.st_mode)) return failed("a device, FIFO or socket is there, so it is left as it is");
    if (S_ISREG(st.st_mode) && ::faccessat(dfd.get(), name.c_str(), R_OK, AT_EACCESS) != 0)
      return failed(std::string("the file there cannot be read (") + std::strerror(errno) +
                    "), so it is left as it is");
  }

  std::string tmp;
  int raw = -1;
  for (int attempt = 0; attempt < 16 && raw < 0; ++attempt) {
    tmp = temporary_prefix(name) + random_suffix();
    // O_EXCL with O_CREAT never follows a link: whatever sits at that name stays untouched.
    raw = ::openat(dfd.get(), tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (raw < 0 && errno != EEXIST) break;
  }
  if (raw < 0) return failed(std::strerror(errno));
  Fd fd(raw);
  bool ok = write_all(fd.get(), text) && ::fsync(fd.get()) == 0;
  int saved = errno;
  if (!fd.close() && ok) {
    ok = false;
    saved = errno;
  }
  if (ok && ::renameat(dfd.get(), tmp.c_str(), dfd.get(), name.c_str()) != 0) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    ::unlinkat(dfd.get(), tmp.c_str(), 0);
    return failed(std::strerror(saved));
  }
  ::fsync(dfd.get());
  if (const auto& hook = replaced_hook()) hook(file);
  return true;
}

}  // namespace files

bool write_file_atomically(const std::filesystem::path& file, std::string_view text) {
  return files::write_atomically(file, text);
}

bool write_store_atomically(const std::filesystem::path& file, std::string_view text) {
  if (text.size() > files::kStoreLimit) {
    log::error("couldn't write " + quoted_path(file.string()) + ": it would be " + std::to_string(text.size()) +
               " bytes, more than the 4 MB the game reads back; the file there is kept");
    return false;
  }
  return files::write_atomically(file, text);
}

}  // namespace recess
