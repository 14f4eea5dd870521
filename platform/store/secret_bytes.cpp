#include "platform/store/secret_bytes.h"

#include <openssl/crypto.h>
#include <sys/mman.h>
#include <unistd.h>

#include <new>

namespace tolvan {

SecretBytes::SecretBytes(size_t size) : size_(size) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  mapped_ = (size + page - 1) / page * page;
  if (mapped_ == 0) mapped_ = page;
  // A mapping of its own: nothing else shares these pages, so the marks below cover the
  // key and only the key.
  void* p = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  data_ = static_cast<uint8_t*>(p);
  dontDump_ = madvise(p, mapped_, MADV_DONTDUMP) == 0;
  // Locking may be refused past the user's limit; the key still stays out of dumps.
  locked_ = mlock(p, mapped_) == 0;
}

SecretBytes::~SecretBytes() {
  OPENSSL_cleanse(data_, mapped_);
  if (locked_) munlock(data_, mapped_);
  munmap(data_, mapped_);
}

}  // namespace tolvan
