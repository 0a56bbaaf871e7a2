/*
 * Loads the registration store into a RegistryDocument and writes changed documents back. Both
 * entry points take the location from registryPath() and read through readDocument, which collects
 * the whole text before parsing it. A change runs as read, edit and replace under an exclusive
 * lock on a sibling file. Plain reads take no lock: because the new text arrives by a rename, they
 * open either the old file or the new one.
 */
#include "store_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "pavex/automation/registration_store.h"

namespace pavex::automation {

namespace {

// An open file descriptor, closed when it goes.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    // The descriptor is negative after a failed open or after close(), so nothing is closed twice.
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  bool isOpen() const { return fd_ >= 0; }
  // Closes now, reporting whether the close succeeded (it can fail for writes).
  bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

 private:
  int fd_;
};

HRESULT readText(const std::filesystem::path& path, std::string* text) {
  text->clear();
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.isOpen()) {
    if (errno == ENOENT) return S_OK;
    // Out of descriptors says nothing about the store itself.
    return errno == EMFILE || errno == ENFILE ? E_TOO_MANY_OPEN_FILES : REGDB_E_READREGDB;
  }
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    if (n == 0) return S_OK;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return REGDB_E_READREGDB;
    text->append(buffer, static_cast<std::size_t>(n));
  }
}

bool writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    // Zero counts as failure too, since retrying without progress could loop forever.
    if (n <= 0) return false;
    // A write may take only part of the text: if 4096 of 10000 bytes go out, the next round offers
    // the remaining 5904.
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Writes `text` to a temporary file beside `path` and renames it over `path`.
HRESULT replaceFile(const std::filesystem::path& path, std::string_view text) {
  // The temporary file shares the store's folder because a rename cannot cross file systems.
  // mkstemp fills in the X's in place, so the string has to be writable.
  std::string temporary = path.string() + ".XXXXXX";
  FileDescriptor file(::mkstemp(temporary.data()));
  if (!file.isOpen()) return REGDB_E_WRITEREGDB;
  // mkstemp creates the file readable by its owner only, hence the fchmod. The fsync comes before
  // the rename so that the store's name is not moved to text that has yet to reach the disk.
  const bool written = ::fchmod(file.get(), 0644) == 0 && writeAll(file.get(), text) &&
                       ::fsync(file.get()) == 0 && file.close();
  if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return REGDB_E_WRITEREGDB;
  }
  return S_OK;
}

HRESULT readDocument(const std::filesystem::path& path, RegistryDocument* document) {
  std::string text;
  if (HRESULT hr = readText(path, &text); FAILED(hr)) return hr;
  return parseRegistry(text, document) ? S_OK : REGDB_E_READREGDB;
}

}  // namespace

HRESULT readStore(RegistryDocument* document) {
  const std::filesystem::path path = registryPath();
  if (path.empty()) return REGDB_E_READREGDB;
  return readDocument(path, document);
}

HRESULT updateStore(const std::function<HRESULT(RegistryDocument*)>& change) {
  const std::filesystem::path path = registryPath();
  if (path.empty()) return REGDB_E_WRITEREGDB;
  if (path.has_parent_path()) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) return REGDB_E_WRITEREGDB;
  }

  // Held until the new text is in place, so that no writer reads a store
  // that another is about to replace.
  const std::string lockPath = path.string() + ".lock";
  // The lock needs a file of its own: the store is replaced by a rename, so a lock on it would
  // stay with the old file while the next writer opened the new one. Closing the descriptor
  // releases the lock on every return below.
  FileDescriptor lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
  if (!lock.isOpen()) return REGDB_E_WRITEREGDB;
  while (::flock(lock.get(), LOCK_EX) != 0) {
    if (errno != EINTR) return REGDB_E_WRITEREGDB;
  }

  RegistryDocument document;
  // A store that cannot be read or parsed ends the update here, so it is not overwritten.
  if (HRESULT hr = readDocument(path, &document); FAILED(hr)) return hr;
  const HRESULT changed = change(&document);
  // S_FALSE is a success code, so FAILED alone would let an unchanged store be rewritten.
  if (FAILED(changed) || changed == S_FALSE) return changed;
  if (HRESULT hr = replaceFile(path, formatRegistry(document)); FAILED(hr)) return hr;
  return changed;
}

}  // namespace pavex::automation
