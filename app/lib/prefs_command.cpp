/*
 * Runs one `prefs` verb against the profile store of a data folder and turns the outcome into an
 * exit status. RunPrefsCommand checks the verb, the argument count and, for `set`, the key and
 * value before it opens the store; then it calls Dump or Get, or writes or wipes by itself.
 * Recover branches off earlier and opens the store in its own way, as it must get past faults that
 * stop the other verbs. Results go to `out` and messages to `err`, so a dump or a value can be
 * piped on.
 */
#include "app/lib/prefs_command.h"

#include <sys/stat.h>

#include <charconv>
#include <ostream>

#include "platform/runtime/json.h"
#include "platform/store/store.h"
#include "profile/profile_keys.h"

namespace tolvan {
namespace {

constexpr const char* kUsage = "usage: tolvan prefs dump | get KEY | set KEY VALUE | wipe | recover\n";
constexpr const char* kUndecodable = "<undecodable>";

// kAbsent and kUndecodableEntry come only from Get; kFailed covers refused arguments, a store that
// did not open and a write that failed.
enum Exit { kOk = 0, kAbsent = 1, kFailed = 2, kUndecodableEntry = 3 };

int Usage(std::ostream& err, const std::string& why) {
  err << "prefs: " << why << "\n" << kUsage;
  return kFailed;
}

// For a command of the right shape whose key or value is not accepted, so the usage line is left
// out.
int Refuse(std::ostream& err, const std::string& why) {
  err << "prefs: " << why << "\n";
  return kFailed;
}

// Text comes back bare, without the quotes `dump` puts around it. A float gets its shortest exact
// form: 0.1f prints as 0.1, not 0.100000001.
std::string Format(const PrefValue& v) {
  if (const auto* i = std::get_if<int32_t>(&v)) return std::to_string(*i);
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::get<float>(v));  // shortest text that reads back
  return ec == std::errc() ? std::string(buf, end) : "nan";
}

Json ToJson(const PrefValue& v) {
  if (const auto* i = std::get_if<int32_t>(&v)) return *i;
  if (const auto* f = std::get_if<float>(&v)) return *f;
  return std::get<std::string>(v);
}

// Casts the variant's index straight to KeyType, so the two must list their types in the same
// order; reordering one alone would print wrong type names.
const char* TypeOf(const PrefValue& v) { return KeyTypeName(static_cast<KeyType>(v.index())); }

// The one table entry `key` names, or null with `error` set.
const StoredKey* KeyFor(const std::string& key, std::string& error) {
  // More than one match is refused rather than guessed at, since the entry found decides both the
  // value's type and whether it is written encrypted.
  auto found = FindStoredKeys(key);
  if (found.size() == 1) return found[0];
  error = found.empty() ? "unknown key '" + key + "' (the game keeps no such key; nothing was written)"
                        : "key '" + key + "' matches several of the game's keys; nothing was written";
  return nullptr;
}

// A null store stands for a folder without a store file and prints `{}`.
int Dump(const Store* store, std::ostream& out) {
  Json j = Json::object();
  if (store) {
    for (auto& e : ListProfile(*store->prefs(), store->secure().get())) {
      // Tested before the plain case because a wrong-typed entry does have a value: printing it as
      // is would hide that the game reads it as absent.
      if (e.wrongType)
        j[e.name] = std::string("<stored as ") + TypeOf(*e.value) + ", read as absent>";
      else
        j[e.name] = e.value ? ToJson(*e.value) : Json(kUndecodable);
    }
  }
  // Replace, not throw, should a stored text not be valid UTF-8.
  out << j.dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
  return kOk;
}

// A key the table marks encrypted is looked up only in the encrypted layer, a known plain key only
// in the plain one, and an unknown key in both, encrypted first. So, unlike `set`, `get` can show
// entries the table does not list.
int Get(const Store* store, const std::string& key, std::ostream& out, std::ostream& err) {
  std::optional<PrefValue> v;
  bool stored = false;  // an entry is there, decodable or not
  if (store) {
    auto found = FindStoredKeys(key);
    bool encrypted = !found.empty() && found[0]->encrypted;
    if (encrypted || found.empty()) {
      v = store->secure()->Find(key);
      // Encrypted entries are stored under an encoded key. Looking for that key finds an entry
      // even when Find gave no value for it, which separates "cannot be decoded" from "absent".
      auto storedKey = store->secure()->EncodeKey(key);
      stored = v || (storedKey && store->prefs()->HasKey(*storedKey));
    }
    if (!v && !encrypted) {
      for (auto& [k, value] : store->prefs()->All())
        if (k == key) v = value;
      stored = stored || v || store->prefs()->HasKey(key);
    }
  }
  if (!v && stored) {
    err << "prefs: entry '" << key << "' exists but cannot be decoded (damaged, or written with another key file)\n";
    return kUndecodableEntry;
  }
  if (!v) {
    err << "prefs: no entry '" << key << "'\n";
    return kAbsent;
  }
  out << Format(*v) << "\n";
  return kOk;
}

// Waits for a store another program holds, saying so on `err`.
BusyWait WaitSaying(std::ostream& err) {
  // The callback holds a reference to `err`, so the result must not outlive that stream. The flush
  // shows the notice while the wait is still going on.
  return {kBusyWaitLimit, [&err] { err << "prefs: " << kBusyNotice << "\n" << std::flush; }};
}

// The listed faults are the ones for which the old store may be moved aside. `movedTo` tells the
// outcomes apart: on success, empty means the store opened as it was, otherwise it names the copy
// that was kept.
int Recover(const std::string& dataDir, std::ostream& out, std::ostream& err) {
  std::string error, movedTo;
  StoreFault fault = StoreFault::kNone;
  auto store = Store::OpenRecovering(dataDir, {StoreFault::kDamaged, StoreFault::kKeyLost, StoreFault::kKeyWrong},
                                     error, movedTo, {}, &fault, WaitSaying(err));
  if (!store) {
    err << "prefs: " << error << "\n";
    if (movedTo.empty() && (fault == StoreFault::kForeign || fault == StoreFault::kReadOnly))
      err << "prefs: recover moves aside only a store of ours that cannot be read; this file was left as it is\n";
    return kFailed;
  }
  if (movedTo.empty())
    out << "store '" << store->prefs()->path() << "' is sound; nothing to recover\n";
  else
    out << "kept the old store as '" << movedTo << "'; a new profile was started\n";
  return kOk;
}

}  // namespace

int RunPrefsCommand(const std::string& dataDir, const std::vector<std::string>& args, std::ostream& out,
                    std::ostream& err) {
  if (args.empty()) return Usage(err, "no command given");
  const std::string& verb = args[0];
  std::vector<std::string> rest(args.begin() + 1, args.end());
  // Unknown verbs also get 0 here, but they are refused before the count is compared.
  size_t want = verb == "get" ? 1 : verb == "set" ? 2 : 0;
  if (verb != "dump" && verb != "get" && verb != "set" && verb != "wipe" && verb != "recover")
    return Usage(err, "unknown command '" + verb + "'");
  if (rest.size() != want) return Usage(err, "wrong number of arguments for " + verb);
  if (verb == "recover") return Recover(dataDir, out, err);

  // Everything about a `set` is checked before the store is opened.
  const StoredKey* key = nullptr;
  std::optional<PrefValue> value;
  if (verb == "set") {
    std::string why;
    if (!(key = KeyFor(rest[0], why))) return Refuse(err, why);
    // The key's type decides how the text is read, not its look: "1" becomes an int, a float or a
    // text depending on the key.
    if (!(value = ParseKeyValue(key->type(), rest[1], why)))
      return Refuse(err, "'" + rest[0] + "' holds " + KeyTypeName(key->type()) + ": " + why + "; nothing was written");
  }

  // Reading an empty folder shows an empty profile and leaves no files behind.
  struct stat st {};
  // lstat, so that a dangling link under the store's name counts as a store and goes to Open,
  // instead of passing for an empty profile.
  bool hasStore = lstat((dataDir + "/" + SqlitePrefs::kFileName).c_str(), &st) == 0;
  bool reading = verb == "dump" || verb == "get";
  std::shared_ptr<Store> store;
  bool writeFailed = false;
  // Skipped only when reading from a folder that is there but has no store file; `store` then
  // stays null, which Dump and Get accept. The writing verbs get past this test every time, so
  // they may use `store` unchecked.
  if (!reading || hasStore || stat(dataDir.c_str(), &st) != 0) {
    std::string error;
    store = Store::Open(
        dataDir, error,
        [&](const std::string& e) {
          err << e << "\n";
          writeFailed = true;
        },
        reading ? StoreAccess::kRead : StoreAccess::kReadWrite, nullptr, WaitSaying(err));
    if (!store) {
      err << "prefs: " << error << "\n";
      return kFailed;
    }
    for (const std::string& w : store->warnings()) err << "prefs: " << w << "\n";
  }

  int rc = kOk;
  if (verb == "dump") {
    rc = Dump(store.get(), out);
  } else if (verb == "get") {
    rc = Get(store.get(), rest[0], out, err);
  } else if (verb == "set") {
    const std::string& name = rest[0];
    // Generic because the encrypted and the plain layer are different types with the same setters;
    // the visit picks the setter that matches the type ParseKeyValue produced.
    auto write = [&](auto& s) {
      std::visit(
          [&](auto&& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int32_t>) s.SetInt(name, v);
            if constexpr (std::is_same_v<T, float>) s.SetFloat(name, v);
            if constexpr (std::is_same_v<T, std::string>) s.SetString(name, v);
          },
          *value);
    };
    if (key->encrypted)
      write(*store->secure());
    else
      write(*store->prefs());
  } else {
    store->secure()->DeleteAll();
  }
  // The setters' results are not looked at: a failed write shows up only through the callback
  // given to Open, so the flag has the last word on the status.
  if (writeFailed) rc = kFailed;
  return rc;
}

}  // namespace tolvan
