/*
 * Reads the profile's key file after checking its type, owner, mode and size, or makes one from
 * random bytes. Loading comes first, and only a missing file leads to creation. Creation goes
 * through a temporary file and ends by reading the final path back, so the caller gets the key
 * that is on disk even when another process put it there. Failures come back as a result plus a
 * message in `error`.
 */
#include "platform/store/key_file.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/store/store_file.h"

namespace tolvan {
namespace {

// Closes a descriptor however the function leaves.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) close(fd);
  }
};

std::string Why() { return std::strerror(errno); }

// A read may return fewer bytes than asked, say 20 of 32, so the loop goes on for the other 12.
// End of file before `n` bytes counts as failure; a call interrupted by a signal is repeated.
bool ReadAll(int fd, uint8_t* p, size_t n) {
  while (n > 0) {
    ssize_t r = read(fd, p, n);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

bool WriteAll(int fd, const uint8_t* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

enum class ReadResult { kOk, kMissing, kError };

// A missing file sets no message, unlike every kError path; CreateAndLoadKey relies on that. `out`
// changes only on kOk.
ReadResult ReadKey(const std::string& path, KeyMaterial& out, std::string& error, std::string* warning) {
  // Non-blocking until the type is known: opening a FIFO would otherwise wait for a writer.
  Fd f{open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK)};
  if (f.fd < 0) {
    if (errno == ENOENT) return ReadResult::kMissing;
    error = "cannot read key file '" + path + "': " + Why();
    return ReadResult::kError;
  }
  // The checks look at the open descriptor, not the path, so they describe the very file the bytes
  // are read from.
  struct stat st {};
  if (fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "key file '" + path + "' is not a regular file";
    return ReadResult::kError;
  }
  if (st.st_uid != geteuid()) {
    error = "key file '" + path + "' belongs to another user (uid " + std::to_string(st.st_uid) + "); it was not used";
    return ReadResult::kError;
  }
  // A key others could read is made private again; it is the player's own file.
  if (st.st_mode & 077) {
    if (fchmod(f.fd, 0600) != 0) {
      error = "key file '" + path + "' is readable by others and cannot be made private: " + Why();
      return ReadResult::kError;
    }
    if (warning) *warning = "key file '" + path + "' was readable by others; it is now private (mode 0600)";
  }
  if (st.st_size != static_cast<off_t>(KeyMaterial::kSize)) {
    error =
        "key file '" + path + "' is damaged (it must hold exactly " + std::to_string(KeyMaterial::kSize) + " bytes)";
    return ReadResult::kError;
  }
  // Read into a local first, so a read that stops halfway leaves `out` as it was.
  KeyMaterial read;
  bool ok = ReadAll(f.fd, read.data(), KeyMaterial::kSize);
  if (ok) out = read;
  if (!ok) {
    error = "cannot read key file '" + path + "'";
    return ReadResult::kError;
  }
  return ReadResult::kOk;
}

// Writes the new key to a private temporary file and links it into place, so the key
// file appears whole or not at all, and a key made by a concurrent first run wins
// instead of being overwritten.
bool CreateKey(const std::string& dir, const std::string& path, std::string& error, bool& lostRace) {
  KeyMaterial fresh;
  if (RAND_bytes(fresh.data(), static_cast<int>(KeyMaterial::kSize)) != 1) {
    error = "no random source to make the key file";
    return false;
  }
  std::string tmp = path + ".new." + std::to_string(getpid());
  unlink(tmp.c_str());  // a leftover of an earlier crash with our pid
  bool ok = false;
  {
    // O_EXCL refuses a name that already exists, so the key goes only into a file made here.
    Fd f{open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600)};
    if (f.fd < 0) {
      error = "cannot create key file in '" + dir + "': " + Why();
    } else if (fchmod(f.fd, 0600) != 0 || !WriteAll(f.fd, fresh.data(), KeyMaterial::kSize) || fsync(f.fd) != 0) {
      error = "cannot write key file in '" + dir + "': " + Why();
    } else {
      ok = true;
    }
  }
  // link fails with EEXIST when the key file exists, where rename would replace it. A lost race
  // sets the flag and no message, so the caller can go on with the winner's key.
  if (ok && link(tmp.c_str(), path.c_str()) != 0) {
    if (errno == EEXIST) {
      lostRace = true;
    } else {
      error = "cannot create key file '" + path + "': " + Why();
    }
    ok = false;
  }
  // After a successful link the file has two names, and this drops the temporary one; after a
  // failure it removes the unused key.
  unlink(tmp.c_str());
  if (!ok) return false;
  Fd d{open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (d.fd >= 0) fsync(d.fd);  // the new name must outlive a power cut
  return true;
}

}  // namespace

KeyMaterial::KeyMaterial(const std::array<uint8_t, kSize>& bytes) { std::memcpy(data(), bytes.data(), kSize); }

KeyMaterial::KeyMaterial(const KeyMaterial& o) { std::memcpy(data(), o.data(), kSize); }

KeyMaterial& KeyMaterial::operator=(const KeyMaterial& o) {
  std::memcpy(data(), o.data(), kSize);
  return *this;
}

// CRYPTO_memcmp takes the same time wherever the bytes differ, so timing tells nothing about the
// key.
bool KeyMaterial::operator==(const KeyMaterial& o) const { return CRYPTO_memcmp(data(), o.data(), kSize) == 0; }

KeyFileState LoadKey(const std::string& dir, KeyMaterial& out, std::string& error, std::string* warning) {
  switch (ReadKey(dir + "/" + kKeyFileName, out, error, warning)) {
    case ReadResult::kOk:
      return KeyFileState::kLoaded;
    case ReadResult::kMissing:
      return KeyFileState::kMissing;
    default:
      return KeyFileState::kError;
  }
}

bool CreateAndLoadKey(const std::string& dir, KeyMaterial& out, std::string& error) {
  std::string path = dir + "/" + kKeyFileName;
  RemoveStrayTempFiles(dir, kKeyFileName);
  bool lostRace = false;
  if (!CreateKey(dir, path, error, lostRace) && !lostRace) return false;
  if (ReadKey(path, out, error, nullptr) == ReadResult::kOk) return true;
  // An empty message here means ReadKey found no file.
  if (error.empty()) error = "key file '" + path + "' vanished after it was made";
  return false;
}

bool LoadOrCreateKey(const std::string& dir, KeyMaterial& out, std::string& error) {
  switch (LoadKey(dir, out, error, nullptr)) {
    case KeyFileState::kLoaded:
      return true;
    // A damaged or unreadable key file stops here instead of giving way to a new key, which could
    // not open entries written with the old one.
    case KeyFileState::kError:
      return false;
    case KeyFileState::kMissing:
      break;
  }
  return CreateAndLoadKey(dir, out, error);
}

}  // namespace tolvan
