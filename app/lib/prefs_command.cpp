#include "app/lib/prefs_command.h"

#include <sys/stat.h>

#include <charconv>
#include <cmath>
#include <ostream>

#include "platform/runtime/json.h"
#include "platform/store/prefs_listing.h"
#include "platform/store/store.h"
#include "profile/player_inventory.h"

namespace tolvan {
namespace {

constexpr const char* kUsage = "usage: tolvan prefs dump | get KEY | set KEY VALUE [--type int|float|text] | wipe\n";
constexpr const char* kUndecodable = "<undecodable>";

enum Exit { kOk = 0, kAbsent = 1, kFailed = 2 };

int Usage(std::ostream& err, const std::string& why) {
  err << "prefs: " << why << "\n" << kUsage;
  return kFailed;
}

bool IsIntegerText(const std::string& s) {
  size_t i = (!s.empty() && s[0] == '-') ? 1 : 0;
  if (i == s.size()) return false;
  for (; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

std::optional<int32_t> ParseInt(const std::string& s) {
  int32_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<float> ParseFloat(const std::string& s) {
  float v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// The value to store: the type asked for, or else the narrowest literal it reads as.
std::optional<PrefValue> ParseValue(const std::string& text, const std::string& type, std::string& error) {
  if (type == "text") return PrefValue(text);
  if (type == "int" || (type.empty() && IsIntegerText(text))) {
    if (auto v = ParseInt(text)) return PrefValue(*v);
    error = "'" + text + "' is not an int (-2147483648..2147483647)";
    return std::nullopt;
  }
  if (auto v = ParseFloat(text)) return PrefValue(*v);
  if (type == "float") {
    error = "'" + text + "' is not a float";
    return std::nullopt;
  }
  return PrefValue(text);
}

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

int Dump(const Store* store, std::ostream& out) {
  Json j = Json::object();
  if (store) {
    for (auto& e : ListPrefs(*store->prefs(), store->secure().get()))
      j[e.key] = e.value ? ToJson(*e.value) : Json(kUndecodable);
  }
  // Replace, not throw, should a stored text not be valid UTF-8.
  out << j.dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
  return kOk;
}

int Get(const Store* store, const std::string& key, std::ostream& out, std::ostream& err) {
  std::optional<PrefValue> v;
  if (store) {
    v = store->secure()->Find(key);
    const Prefs& plain = *store->prefs();
    if (!v) {
      if (auto i = plain.FindInt(key))
        v = *i;
      else if (auto f = plain.FindFloat(key))
        v = *f;
      else if (auto s = plain.FindString(key))
        v = *s;
    }
  }
  if (!v) {
    err << "prefs: no entry '" << key << "'\n";
    return kAbsent;
  }
  out << Format(*v) << "\n";
  return kOk;
}

}  // namespace

int RunPrefsCommand(const std::string& dataDir, const std::vector<std::string>& args, std::ostream& out,
                    std::ostream& err) {
  if (args.empty()) return Usage(err, "no command given");
  const std::string& verb = args[0];
  std::vector<std::string> rest;
  std::string type;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--type") {
      if (verb != "set") return Usage(err, "--type is for set only");
      if (i + 1 >= args.size()) return Usage(err, "--type needs int, float or text");
      type = args[++i];
      if (type != "int" && type != "float" && type != "text") return Usage(err, "unknown type '" + type + "'");
    } else {
      rest.push_back(args[i]);
    }
  }
  size_t want = verb == "get" ? 1 : verb == "set" ? 2 : 0;
  if (verb != "dump" && verb != "get" && verb != "set" && verb != "wipe")
    return Usage(err, "unknown command '" + verb + "'");
  if (rest.size() != want) return Usage(err, "wrong number of arguments for " + verb);

  std::optional<PrefValue> value;
  if (verb == "set") {
    std::string why;
    value = ParseValue(rest[1], type, why);
    if (!value) return Usage(err, why);
  }

  // Reading an empty folder shows an empty profile and leaves no files behind.
  struct stat st {};
  bool hasStore = stat((dataDir + "/" + SqlitePrefs::kFileName).c_str(), &st) == 0;
  bool reading = verb == "dump" || verb == "get";
  std::shared_ptr<Store> store;
  bool writeFailed = false;
  if (!reading || hasStore || stat(dataDir.c_str(), &st) != 0) {
    std::string error;
    store = Store::Open(dataDir, error, [&](const std::string& e) {
      err << e << "\n";
      writeFailed = true;
    });
    if (!store) {
      err << "prefs: " << error << "\n";
      return kFailed;
    }
  }

  int rc = kOk;
  if (verb == "dump") {
    rc = Dump(store.get(), out);
  } else if (verb == "get") {
    rc = Get(store.get(), rest[0], out, err);
  } else if (verb == "set") {
    const std::string& key = rest[0];
    if (PlayerInventory::IsProfileKey(key)) {
      std::visit(
          [&](auto&& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int32_t>) store->secure()->SetInt(key, v);
            if constexpr (std::is_same_v<T, float>) store->secure()->SetFloat(key, v);
            if constexpr (std::is_same_v<T, std::string>) store->secure()->SetString(key, v);
          },
          *value);
    } else {
      std::visit(
          [&](auto&& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int32_t>) store->prefs()->SetInt(key, v);
            if constexpr (std::is_same_v<T, float>) store->prefs()->SetFloat(key, v);
            if constexpr (std::is_same_v<T, std::string>) store->prefs()->SetString(key, v);
          },
          *value);
    }
  } else {
    store->secure()->DeleteAll();
  }
  if (writeFailed) rc = kFailed;
  return rc;
}

}  // namespace tolvan
