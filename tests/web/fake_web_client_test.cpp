/*
 * Checks when and how the scripted web client answers: Get only queues a request, and the callback
 * runs in a later World::Frame, unless Hold keeps it back. Each test builds its own World and
 * client, scripts answers by address, then steps frames and compares what the callbacks gathered.
 */
#include "platform/web/fake_web_client.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvan {
namespace {

constexpr float kDt = 1.0f / 60.0f;

TEST(FakeWebClient, AnswersFromItsScriptOnTheNextFrameAndFailsTheRest) {
  World w;
  FakeWebClient web(w);
  web.ScriptText("https://example.test/switch", "true");
  std::vector<std::string> got;
  WebRequest a = web.Get("https://example.test/switch", [&](const WebResponse& r) { got.push_back(r.text()); });
  WebRequest b = web.Get("https://example.test/none",
                         [&](const WebResponse& r) { got.push_back(r.networkError ? "network error" : "answer"); });
  EXPECT_TRUE(got.empty());  // never inside Get
  web.Hold(true);
  w.Frame(kDt);
  EXPECT_TRUE(got.empty());
  EXPECT_TRUE(a.pending());
  web.Hold(false);
  w.Frame(kDt);
  EXPECT_EQ(got, (std::vector<std::string>{"true", "network error"}));
  EXPECT_FALSE(a.pending());
}

TEST(FakeWebClient, ACallbackMayDropItsOwnRequestAndStartAnother) {
  World w;
  FakeWebClient web(w);
  web.ScriptText("a", "1");
  web.ScriptText("b", "2");
  std::vector<std::string> got;
  WebRequest req;
  req = web.Get("a", [&](const WebResponse& r) {
    got.push_back(r.text());
    req = web.Get("b", [&](const WebResponse& r2) { got.push_back(r2.text()); });  // replaces the running one
  });
  w.Frame(kDt);
  // The request for b was made during this frame, so it waits for the next one even though its
  // answer is scripted.
  EXPECT_EQ(got, (std::vector<std::string>{"1"}));
  w.Frame(kDt);
  EXPECT_EQ(got, (std::vector<std::string>{"1", "2"}));
}

}  // namespace
}  // namespace tolvan
