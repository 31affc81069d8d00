// The Linux file layer: POSIX calls, errno turned into the Windows codes EInOutError carries,
// sharing rules kept with open-file-description locks.
#include "os/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "os/exceptions.h"
#include "os/system.h"

namespace os {

namespace {

[[noreturn]] void Raise(int code) {
  throw EInOutError(code);
}

int ErrorCodeFromErrno(int error);

[[noreturn]] void RaiseErrno(int error) {
  Raise(ErrorCodeFromErrno(error));
}

// ENOENT means the file is missing when its folder is there, and the folder is missing otherwise;
// the two get different codes (and messages) so the user knows which one to look for.
int MissingPathCode(const std::string& path) {
  const std::string part = FolderPart(path);
  const std::string folder = part.empty()       ? std::string(".")
                             : part.size() == 1 ? part
                                                : part.substr(0, part.size() - 1);
  struct stat st;
  if (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return file_error::kFileNotFound;
  return file_error::kPathNotFound;
}

// The common cases follow what Windows reports for the same situation. Whatever has no close
// counterpart becomes ERROR_GEN_FAILURE (31): the message then shows "I/O error 31", which at least
// says the file operation failed rather than inventing a wrong reason.
int ErrorCodeFromErrno(int error) {
  using namespace file_error;
  switch (error) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return kAccessDenied;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case ENOSPC:
    case EDQUOT:
      return kDiskFull;
    case ETXTBSY:
      return kSharingViolation;  // a running program's image is in use elsewhere
    case ENOLCK:
      return kLockTableFull;
    case EBADF:
      return kInvalidHandle;
    case ENOMEM:
      return kNotEnoughMemory;
    case EEXIST:
      return kFileExists;
    case EINVAL:
      return kInvalidParameter;
    case EBUSY:
      return kBusy;
    case ENAMETOOLONG:
      return kFilenameTooLong;
    case EFBIG:
      return kFileTooLarge;
    case EIO:
      return kIoDevice;
    case ELOOP:
      return kCantResolveFilename;
    default:
      return kGenFailure;
  }
}

}  // namespace

std::string SystemHostsPath() {
  return "/etc/hosts";
}

namespace {

int OpenRetrying(const std::string& path, int flags) {
  int fd;
  do {
    fd = open(path.c_str(), flags);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Someone besides root may read the file: everyone, or its owner when that is not root.
bool OthersMayRead(const struct stat& st) {
  return (st.st_mode & S_IROTH) != 0 || (st.st_uid != 0 && (st.st_mode & S_IRUSR) != 0);
}

}  // namespace

NativeFile NativeFile::OpenExisting(const std::string& path, FileAccess access, FileLock lock) {
  // O_NONBLOCK: a FIFO without a writer would otherwise hold open() for ever. It changes nothing
  // for the regular files that are let through below.
  const int flags = (access == FileAccess::kRead ? O_RDONLY : O_RDWR | O_APPEND) | O_NONBLOCK |
                    O_CLOEXEC | O_NOCTTY;
  // What root reads may end up where everyone reads it (a list in the hosts file): root follows a
  // link only when root made it, and only into a file others may read as well. Otherwise a link
  // that a user put in a folder of theirs would read any file with root's rights.
  const bool as_root = access == FileAccess::kRead && geteuid() == 0;
  bool through_link = false;
  int fd = OpenRetrying(path, flags | (as_root ? O_NOFOLLOW : 0));
  if (fd < 0 && as_root && errno == ELOOP) {
    struct stat link;
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) RaiseErrno(ELOOP);
    if (link.st_uid != 0) Raise(file_error::kAccessDenied);
    through_link = true;
    fd = OpenRetrying(path, flags);
  }
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT) Raise(MissingPathCode(path));
    // A socket cannot be opened at all (ENXIO): refused as anything else that is not a file.
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) Raise(file_error::kAccessDenied);
    RaiseErrno(error);
  }
  NativeFile file(fd);

  // A folder, a FIFO or a device (/dev/zero never ends) is not a file to read or append to. Windows
  // refuses a folder opened as a file with ERROR_ACCESS_DENIED; the same answer is given here for
  // everything that is not a regular file.
  struct stat st;
  if (fstat(fd, &st) != 0) RaiseErrno(errno);
  if (!S_ISREG(st.st_mode)) Raise(file_error::kAccessDenied);
  // Checked on what was opened, so a link changed after it was looked at gains nothing.
  if (through_link && !OthersMayRead(st)) Raise(file_error::kAccessDenied);

  // Whole-file lock on this open file description, not waiting for the holder: a file another
  // process is writing (or reading, when we want to write) is reported as in use.
  struct flock fl = {};
  fl.l_type = lock == FileLock::kShared ? F_RDLCK : F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 0;
  int rc;
  do {
    rc = fcntl(fd, F_OFD_SETLK, &fl);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const int error = errno;
    if (error == EAGAIN || error == EACCES) Raise(file_error::kSharingViolation);
    RaiseErrno(error);
  }
  return file;
}

void NativeFile::Release() noexcept {
  if (handle_ != kNoHandle) close(static_cast<int>(std::exchange(handle_, kNoHandle)));
}

namespace {

// Reads until `size` bytes or the end, going on after interrupted calls; `read_some(at, count,
// done)` is one read or pread.
template <class ReadSome>
std::size_t ReadFully(void* data, std::size_t size, ReadSome read_some) {
  auto* out = static_cast<char*>(data);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = read_some(out + done, size - done, done);
    if (n < 0) {
      if (errno == EINTR) continue;
      RaiseErrno(errno);
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

}  // namespace

std::size_t NativeFile::Read(void* data, std::size_t size) {
  return ReadFully(data, size, [this](char* at, std::size_t count, std::size_t) {
    return read(handle_, at, count);
  });
}

std::size_t NativeFile::ReadAt(void* data, std::size_t size, std::int64_t offset) {
  return ReadFully(data, size, [this, offset](char* at, std::size_t count, std::size_t done) {
    return pread(handle_, at, count, offset + static_cast<off_t>(done));
  });
}

void NativeFile::Write(const void* data, std::size_t size) {
  const std::int64_t start = Size();
  std::int64_t written = 0;
  const auto* in = static_cast<const char*>(data);
  while (size > 0) {
    // One call for the whole run; Linux takes at most 2 GiB less a page per call. A short count
    // means the rest did not fit, and the next call reports why (ENOSPC, ...).
    const ssize_t n = write(handle_, in, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      // Ours alone when the file ends where our bytes do.
      struct stat st;
      if (written > 0 && fstat(handle_, &st) == 0 && st.st_size == start + written) {
        while (ftruncate(handle_, start) != 0 && errno == EINTR) {
        }
      }
      RaiseErrno(error);
    }
    in += n;
    written += n;
    size -= static_cast<std::size_t>(n);
  }
}

std::int64_t NativeFile::Size() const {
  return CurrentState().size;
}

namespace {

std::int64_t Nanoseconds(const struct timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

NativeFile::State StateOf(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), st.st_size,
          Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)};
}

}  // namespace

NativeFile::State NativeFile::CurrentState() const {
  struct stat st;
  if (fstat(handle_, &st) != 0) RaiseErrno(errno);
  return StateOf(st);
}

std::optional<NativeFile::State> NativeFile::StateAt(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  return StateOf(st);
}

void NativeFile::Truncate(std::int64_t size) {
  int rc;
  do {
    rc = ftruncate(handle_, size);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) RaiseErrno(errno);
}

void NativeFile::Close() {
  // close() releases the descriptor even when it reports an error, so it must not be retried.
  const int rc = close(static_cast<int>(std::exchange(handle_, kNoHandle)));
  if (rc != 0 && errno != EINTR) RaiseErrno(errno);
}

}  // namespace os
