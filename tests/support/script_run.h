#pragma once
// The game's own binary run on a script, as an automation drives it: headless, on a data
// folder of its own, handing back its exit status, what it printed and its dump lines.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace tolvan::test {

struct ScriptRun {
  int status = 128;  // the exit status; 128 when it did not exit by itself
  std::string out;   // stdout, and stderr too unless it was sent to a file
  std::vector<nlohmann::json> dumps;
};

// Writes `script` to `scriptFile` and runs it on `dataDir`; `args` go on the command line
// as they are (quote paths), and stderr goes to `stderrFile` when one is named.
inline ScriptRun RunScript(const std::filesystem::path& dataDir, const std::filesystem::path& scriptFile,
                           const std::string& script, const std::string& args = "",
                           const std::filesystem::path& stderrFile = {}) {
  std::ofstream(scriptFile) << script;
  const std::string cmd = "timeout 300 " + std::string(TOLVAN_BINARY) + " --headless --data-dir '" + dataDir.string() +
                          "' " + args + " --script '" + scriptFile.string() + "' " +
                          (stderrFile.empty() ? std::string("2>&1") : "2>'" + stderrFile.string() + "'");
  ScriptRun r;
  FILE* f = popen(cmd.c_str(), "r");
  std::array<char, 4096> buf;
  size_t n;
  while (f && (n = fread(buf.data(), 1, buf.size(), f)) > 0) r.out.append(buf.data(), n);
  const int st = f ? pclose(f) : -1;
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128;
  std::stringstream ss(r.out);
  std::string line;
  while (std::getline(ss, line))
    if (!line.empty() && line[0] == '{') r.dumps.push_back(nlohmann::json::parse(line));
  return r;
}

// Whether a dump's `objects` (the active objects' paths) holds `path`.
inline bool DumpHasObject(const nlohmann::json& dump, const std::string& path) {
  for (const auto& o : dump["objects"])
    if (o == path) return true;
  return false;
}

// The profile in `dataDir` accepted the privacy policy on an earlier start, as a returning
// player's has; the panel itself has tests of its own. False when the binary could not say so.
inline bool AcceptPrivacyPolicy(const std::filesystem::path& dataDir) {
  return std::system(
             (std::string(TOLVAN_BINARY) + " --data-dir '" + dataDir.string() + "' prefs set PolicyAgreed 1 >/dev/null")
                 .c_str()) == 0;
}

}  // namespace tolvan::test
