#pragma once
// The engine's persistent key-value store (typed int, float and text values) and
// the interface of the encrypting layer the profile keeps its keys in.
// Implementations: MemoryPrefs here (tests), the SQLite store and the AES layer in
// platform/store.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tolvan {

using PrefValue = std::variant<int32_t, float, std::string>;

// What a store has to tell the player about itself; the profile turns it into a notice.
struct StoreStatus {
  std::string movedAside;   // where a damaged store file was moved at start; empty if none
  int failedWrites = 0;     // writes of this run that did not land
  std::string lastFailure;  // why the most recent one failed, in words
};

class Prefs {
 public:
  virtual ~Prefs() = default;
  // Every write is durable when it returns; a failed write is logged by the store
  // and leaves the previous value.
  virtual void SetInt(const std::string& key, int32_t v) = 0;
  virtual void SetFloat(const std::string& key, float v) = 0;
  virtual void SetString(const std::string& key, const std::string& v) = 0;
  // Absent, or stored with another type: nullopt.
  virtual std::optional<int32_t> FindInt(const std::string& key) const = 0;
  virtual std::optional<float> FindFloat(const std::string& key) const = 0;
  virtual std::optional<std::string> FindString(const std::string& key) const = 0;
  virtual bool HasKey(const std::string& key) const = 0;
  virtual void DeleteKey(const std::string& key) = 0;
  virtual void DeleteAll() = 0;
  virtual std::vector<std::pair<std::string, PrefValue>> All() const = 0;

  int32_t GetInt(const std::string& key, int32_t fallback = 0) const { return FindInt(key).value_or(fallback); }
  float GetFloat(const std::string& key, float fallback = 0) const { return FindFloat(key).value_or(fallback); }
  std::string GetString(const std::string& key, const std::string& fallback = "") const {
    return FindString(key).value_or(fallback);
  }

  StoreStatus& status() { return status_; }
  const StoreStatus& status() const { return status_; }

  // Runs `writes` as one transaction: every write inside lands, or none does. False,
  // with nothing of them kept, when one of them failed or when the transaction could not
  // start (another program holds the store): then `writes` does not run at all, since
  // outside a transaction each write would land on its own. A transaction opened inside
  // another is part of the outer one.
  bool Transaction(const std::function<void()>& writes) {
    const int failedBefore = status_.failedWrites;
    if (inTransaction_) {
      writes();
      return status_.failedWrites == failedBefore;
    }
    if (!Begin()) return false;
    inTransaction_ = true;
    writes();
    bool ok = status_.failedWrites == failedBefore && Commit();
    if (!ok) Rollback();
    inTransaction_ = false;
    return ok;
  }

 protected:
  // A store opens, commits and rolls back its own transactions; a write that fails
  // inside one counts in `status().failedWrites`, which rolls the whole back. A Begin or
  // Commit that fails counts there too, so the player is told.
  virtual bool Begin() { return true; }
  virtual bool Commit() { return true; }
  virtual void Rollback() {}
  // For a store that passes its transactions on to another one.
  static bool BeginOf(Prefs& p) { return p.Begin(); }
  static bool CommitOf(Prefs& p) { return p.Commit(); }
  static void RollbackOf(Prefs& p) { p.Rollback(); }

 private:
  StoreStatus status_;
  bool inTransaction_ = false;
};

// The encrypting layer over Prefs. Entries that are missing, of another type, or
// that do not decode read as absent.
class SecurePrefs {
 public:
  virtual ~SecurePrefs() = default;
  virtual void SetInt(const std::string& key, int32_t v) = 0;
  virtual void SetFloat(const std::string& key, float v) = 0;
  virtual void SetString(const std::string& key, const std::string& v) = 0;
  virtual std::optional<int32_t> FindInt(const std::string& key) const = 0;
  virtual std::optional<float> FindFloat(const std::string& key) const = 0;
  virtual std::optional<std::string> FindString(const std::string& key) const = 0;
  virtual bool HasKey(const std::string& key) const = 0;
  // Wipes the whole underlying store, plain keys included.
  virtual void DeleteAll() = 0;
  // The plain key name of a stored (enciphered) key, if it deciphers; for `dump`.
  virtual std::optional<std::string> DecodeKey(const std::string& storedKey) const = 0;
  // The plain value of the entry stored under plain name `key`, if it deciphers.
  virtual std::optional<PrefValue> DecodeValue(const std::string& key, const std::string& storedValue) const = 0;
  // Runs `writes` as one transaction of the underlying store (see Prefs::Transaction).
  virtual bool Transaction(const std::function<void()>& writes) = 0;

  int32_t GetInt(const std::string& key, int32_t fallback = 0) const { return FindInt(key).value_or(fallback); }
  float GetFloat(const std::string& key, float fallback = 0) const { return FindFloat(key).value_or(fallback); }
  std::string GetString(const std::string& key, const std::string& fallback = "") const {
    return FindString(key).value_or(fallback);
  }
};

class MemoryPrefs : public Prefs {
 public:
  void SetInt(const std::string& k, int32_t v) override { values_[k] = v; }
  void SetFloat(const std::string& k, float v) override { values_[k] = v; }
  void SetString(const std::string& k, const std::string& v) override { values_[k] = v; }
  std::optional<int32_t> FindInt(const std::string& k) const override { return Find<int32_t>(k); }
  std::optional<float> FindFloat(const std::string& k) const override { return Find<float>(k); }
  std::optional<std::string> FindString(const std::string& k) const override { return Find<std::string>(k); }
  bool HasKey(const std::string& k) const override { return values_.count(k) != 0; }
  void DeleteKey(const std::string& k) override { values_.erase(k); }
  void DeleteAll() override { values_.clear(); }
  std::vector<std::pair<std::string, PrefValue>> All() const override { return {values_.begin(), values_.end()}; }

 protected:
  bool Begin() override {
    snapshot_ = values_;
    return true;
  }
  void Rollback() override { values_ = std::move(snapshot_); }

 private:
  template <class T>
  std::optional<T> Find(const std::string& k) const {
    auto it = values_.find(k);
    if (it == values_.end() || !std::holds_alternative<T>(it->second)) return std::nullopt;
    return std::get<T>(it->second);
  }
  std::map<std::string, PrefValue> values_;
  std::map<std::string, PrefValue> snapshot_;  // while a transaction is open
};

}  // namespace tolvan
