#pragma once
// A world with a profile and the real web client, and a web server on loopback whose
// answers each test sets: what the promotion code fetches at start.
#include <gtest/gtest.h>
#include <httplib.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/picture_decode.h"
#include "platform/store/encrypted_prefs.h"
#include "platform/web/curl_web_client.h"
#include "profile/player_inventory.h"

namespace tolvan::test {

class PromoFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    auto plain = std::make_shared<MemoryPrefs>();
    std::array<uint8_t, KeyMaterial::kSize> bytes{};
    bytes.fill(5);
    w.SetPrefs(plain, std::make_shared<EncryptedPrefs>(plain, KeyMaterial(bytes)));
    w.log().SetSink([this](const std::string& line) { log.push_back(line); });
    profile = &w.CreateObject("PlayerInventory").AddComponent<PlayerInventory>();
    CurlSettings s;
    s.decodePicture = DecodePicture;
    web = std::make_unique<CurlWebClient>(w, s);
    web->limits.timeoutSeconds = 2;  // the stalled route answers after 3 s: never waited out
    // One handler reads the table, so a test may change an answer between fetches.
    server.Get(R"(/.*)", [this](const httplib::Request& q, httplib::Response& r) {
      Answer a;
      {
        std::lock_guard<std::mutex> g(lock);
        ++hits[q.path];
        auto it = answers.find(q.path);
        if (it == answers.end()) {
          r.status = 404;
          return;
        }
        a = it->second;
      }
      if (a.stall)
        for (int i = 0; i < 300 && !released; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (!a.redirect.empty()) {
        r.set_redirect(a.redirect);
        return;
      }
      r.status = a.status;
      r.set_content(a.body, a.type);
    });
    server.set_keep_alive_max_count(1);
    port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void TearDown() override {
    released = true;
    server.stop();
    thread.join();
  }

  struct Answer {
    std::string body;
    int status = 200;
    std::string type = "text/plain";
    bool stall = false;    // held until the test releases it (or 3 s)
    std::string redirect;  // a redirect to this address instead
  };
  void Serve(const std::string& path, const std::string& body, int status = 200, const char* type = "text/plain") {
    std::lock_guard<std::mutex> g(lock);
    answers[path] = {body, status, type, false, ""};
  }
  void Stall(const std::string& path) {
    std::lock_guard<std::mutex> g(lock);
    answers[path] = {"late", 200, "text/plain", true, ""};
  }
  void Redirect(const std::string& path, const std::string& to) {
    std::lock_guard<std::mutex> g(lock);
    answers[path] = {"", 302, "text/plain", false, to};
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

  // Frames (one at least, so components start) until `done` holds, bounded by wall time so a fault fails rather than
  // hangs.
  bool RunUntil(const std::function<bool()>& done, double seconds = 10) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
      if (std::chrono::steady_clock::now() > until) return false;
      w.Frame(1.0f / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (!done());
    return true;
  }
  bool Logged(const std::string& part) const {
    for (const auto& l : log)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  std::vector<std::string> log;  // before the world: its last lines come as it goes
  World w;
  PlayerInventory* profile = nullptr;
  std::unique_ptr<CurlWebClient> web;
  httplib::Server server;
  std::thread thread;
  std::atomic_bool released{false};
  int port = 0;
  std::mutex lock;
  std::map<std::string, Answer> answers;  // under lock
  std::map<std::string, int> hits;        // requests by path, under lock
  int Hits(const std::string& path) {
    std::lock_guard<std::mutex> g(lock);
    return hits[path];
  }
};

}  // namespace tolvan::test
