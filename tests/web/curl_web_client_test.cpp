// The libcurl client against a real HTTP server on loopback.
#include "platform/web/curl_web_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "platform/render/picture_decode.h"
#include "platform/web/picture_header.h"
#include "tests/web/test_pictures.h"

namespace tolvan {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Each test gets its own server, world and client. The server answers on its own threads, the
// client transfers on a worker, and answers are handed over on the test thread as it steps
// world_.Frame, so a test that waits for one must keep running frames.
class CurlWebClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Get("/text", [](const httplib::Request&, httplib::Response& r) { r.set_content("1.5\n", "text/plain"); });
    server_.Get("/bytes", [](const httplib::Request&, httplib::Response& r) {
      // The explicit length of 8 keeps the zero byte and what follows it; built from the literal
      // alone, the string would stop after PNG.
      r.set_content(std::string("\x89PNG\0\r\n\xff", 8), "application/octet-stream");
    });
    server_.Get("/missing", [](const httplib::Request&, httplib::Response& r) {
      r.status = 404;
      r.set_content("gone", "text/plain");
    });
    server_.Get("/unavailable", [](const httplib::Request&, httplib::Response& r) {
      r.status = 503;
      r.set_content("503", "text/plain");  // an error page that reads like a switch value
    });
    server_.Get("/png", [](const httplib::Request&, httplib::Response& r) {
      r.set_content(test::AsString(test::TinyPng()), "image/png");
    });
    server_.Get("/huge-png", [](const httplib::Request&, httplib::Response& r) {
      r.set_content(test::AsString(test::PngClaiming(20000, 20000)), "image/png");
    });
    // Each path is one redirect further from /text: /hop takes one, /hop2 two, /hop3 three and
    // /hop4 four.
    server_.Get("/hop3", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/hop2"); });
    server_.Get("/hop2", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/hop"); });
    server_.Get("/hop4", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/hop3"); });
    server_.Get("/hop", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/text"); });
    server_.Get("/loop", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/loop"); });
    server_.Get("/to-file",
                [](const httplib::Request&, httplib::Response& r) { r.set_redirect("file:///etc/passwd"); });
    server_.Get("/big", [](const httplib::Request&, httplib::Response& r) {
      r.set_content(std::string(3000, 'x'), "text/plain");
    });
    server_.Get("/endless", [](const httplib::Request&, httplib::Response& r) {
      // No length given up front: the cap must hold while the body streams in.
      r.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
        // Sends 1 KiB at a time and never signals an end, so it is the client that has to break
        // off.
        std::string chunk(1024, 'y');
        return sink.write(chunk.data(), chunk.size());
      });
    });
    // Holds the answer back for up to 300 waits of 10 ms, about 3 s, unless a test or TearDown
    // sets released_ to let it go early.
    server_.Get("/slow", [this](const httplib::Request&, httplib::Response& r) {
      for (int i = 0; i < 300 && !released_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      r.set_content("late", "text/plain");
    });
    server_.set_keep_alive_max_count(1);  // one request a connection: stop() need not wait out idle ones
    // Binding here, before the thread starts, means port_ is set before Url needs it, and a port
    // picked by the system keeps parallel runs from clashing.
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() before the loop runs would be lost, and the join would never end.
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void TearDown() override {
    // Set before stop() and join(), so a handler still waiting in /slow leaves within about 10 ms
    // instead of holding up the join for the rest of its 3 s.
    released_ = true;
    server_.stop();
    thread_.join();
  }

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  // Runs frames until the answer is in (bounded by wall time, so a fault fails rather than hangs).
  WebResponse Fetch(const std::string& path, WebOptions options = {}) {
    std::optional<WebResponse> got;
    auto done = [&](const WebResponse& r) {
      EXPECT_EQ(std::this_thread::get_id(), mainThread_);  // never the transfer's thread
      got = r;
    };
    WebRequest req = client_.Get(Url(path), done, options);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!got && std::chrono::steady_clock::now() < until) {
      world_.Frame(kDt);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A request left unanswered is still pending here, which fails the test even when its caller
    // expects a network error, as the fallback answer below is one.
    EXPECT_FALSE(req.pending());
    return got.value_or(WebResponse{true, 0, "no answer within 20 s", {}, {}});
  }

  httplib::Server server_;
  std::thread thread_;
  std::atomic_bool released_{false};
  int port_ = 0;
  std::thread::id mainThread_ = std::this_thread::get_id();
  World world_;
  std::atomic_int decodes_{0};
  std::atomic_bool decodedOnMain_{false};
  // Declared after world_ and the counters, so it is built last and destroyed first: the decoder
  // it holds captures this and may touch them from the worker for as long as the client lives.
  CurlWebClient client_{world_, CountingDecoder()};

  // Wraps the real DecodePicture, so pictures are truly decoded while the count and the thread are
  // recorded. decodedOnMain_ is set but not cleared, so a single decode on the test thread is
  // enough to show.
  CurlSettings CountingDecoder() {
    CurlSettings s;
    s.decodePicture = [this](const std::vector<uint8_t>& bytes, Picture& out, std::string& error) {
      ++decodes_;
      if (std::this_thread::get_id() == mainThread_) decodedOnMain_ = true;
      return DecodePicture(bytes, out, error);
    };
    return s;
  }
};

TEST_F(CurlWebClientTest, TextAndBytesArriveWhole) {
  WebResponse t = Fetch("/text");
  EXPECT_TRUE(t.ok()) << t.error;
  EXPECT_EQ(t.text(), "1.5\n");  // unchanged, line break included
  WebResponse b = Fetch("/bytes");
  EXPECT_TRUE(b.ok()) << b.error;
  EXPECT_EQ(b.body, (std::vector<uint8_t>{0x89, 'P', 'N', 'G', 0, '\r', '\n', 0xff}));
}

TEST_F(CurlWebClientTest, AStatusOtherThan2xxIsAnErrorWithoutItsBody) {
  for (const char* path : {"/missing", "/unavailable"}) {
    WebResponse r = Fetch(path);
    EXPECT_TRUE(r.networkError) << path;
    EXPECT_FALSE(r.ok()) << path;
    EXPECT_TRUE(r.body.empty()) << path;  // "503" never reaches a caller as a document
    EXPECT_NE(r.error.find("HTTP"), std::string::npos) << r.error;
  }
  // The status is still reported though the body is dropped, so a caller can tell a 503 from a
  // server it could not reach, which gives 0.
  EXPECT_EQ(Fetch("/unavailable").status, 503);
}

TEST_F(CurlWebClientTest, TheGamesTwoRequestsCarryTheirCaps) {
  // A text is capped at 64 KiB, a picture at 4 MiB: the same 100 KiB fails one, not the other.
  server_.Get("/100k", [](const httplib::Request&, httplib::Response& r) {
    // 102400 bytes: over the text cap of 65536, under the picture cap of 4194304. As the body is
    // plain x, the picture request then fails on its header.
    r.set_content(std::string(100 << 10, 'x'), "text/plain");
  });
  std::optional<WebResponse> text, pic;
  WebRequest a = client_.GetText(Url("/100k"), [&](const WebResponse& r) { text = r; });
  WebRequest b = client_.GetPicture(Url("/100k"), [&](const WebResponse& r) { pic = r; });
  for (int i = 0; i < 5000 && !(text && pic); ++i) {
    world_.Frame(kDt);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(text && pic);
  EXPECT_NE(text->error.find("larger than 65536"), std::string::npos) << text->error;
  EXPECT_NE(pic->error.find("not a PNG"), std::string::npos) << pic->error;  // it arrived, then was refused
}

TEST_F(CurlWebClientTest, PicturesAreDecodedOffTheMainThreadAndHugeOnesNeverDecoded) {
  WebOptions pictures = client_.limits.picture();
  WebResponse ok = Fetch("/png", pictures);
  ASSERT_TRUE(ok.ok()) << ok.error;
  ASSERT_TRUE(ok.picture);
  EXPECT_EQ(ok.picture->width, 2);
  EXPECT_EQ(ok.picture->height, 1);
  // Four bytes a pixel: index 0 is red in the first pixel, and index 6 is 4 + 2, blue in the
  // second.
  EXPECT_EQ(ok.picture->rgba[0], 255);  // the red pixel
  EXPECT_EQ(ok.picture->rgba[6], 255);  // the blue one
  EXPECT_EQ(decodes_, 1);
  EXPECT_FALSE(decodedOnMain_);

  // The file itself is under 100 bytes, so the byte cap lets it through; unpacked it would take
  // 20000 * 20000 * 4 bytes, 1.6 GB, so it has to be refused on its declared size.
  WebResponse huge = Fetch("/huge-png", pictures);
  EXPECT_TRUE(huge.networkError);
  EXPECT_FALSE(huge.picture);
  EXPECT_NE(huge.error.find("20000x20000"), std::string::npos) << huge.error;
  WebResponse text = Fetch("/text", pictures);  // a picture that is not a picture
  EXPECT_TRUE(text.networkError);
  EXPECT_FALSE(text.picture);
  EXPECT_EQ(decodes_, 1);  // neither reached the decoder
}

TEST_F(CurlWebClientTest, APictureRequestWithoutADecoderFails) {
  // Built without settings, so it has no decodePicture. It joins the fixture's world_, whose
  // frames then drive both clients.
  CurlWebClient bare(world_);
  std::optional<WebResponse> got;
  WebRequest req = bare.GetPicture(Url("/png"), [&](const WebResponse& r) { got = r; });
  for (int i = 0; i < 5000 && !got; ++i) {
    world_.Frame(kDt);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->networkError);
  EXPECT_NE(got->error.find("no picture decoder"), std::string::npos) << got->error;
}

TEST_F(CurlWebClientTest, RedirectsAreFollowedButBoundedAndStayOnTheWeb) {
  EXPECT_EQ(Fetch("/hop").text(), "1.5\n");
  EXPECT_EQ(Fetch("/hop3").text(), "1.5\n");  // three redirects: the most followed
  EXPECT_TRUE(Fetch("/hop4").networkError);   // a fourth is one too many
  WebResponse loop = Fetch("/loop");
  EXPECT_TRUE(loop.networkError);
  EXPECT_NE(loop.error.find("redirects"), std::string::npos) << loop.error;
  // The answer arrives over HTTP but points to a local file: the scheme matters on redirects as
  // well as on the first address.
  WebResponse file = Fetch("/to-file");
  EXPECT_TRUE(file.networkError);
  EXPECT_TRUE(file.body.empty());
}

TEST_F(CurlWebClientTest, BodiesOverTheCapFailWithOrWithoutALength) {
  WebOptions small;
  // Below both bodies: /big announces 3000 bytes, while /endless announces none and passes 2048
  // with its third 1 KiB chunk. Either way the part already received is not handed over.
  small.maxBytes = 2048;
  for (const char* path : {"/big", "/endless"}) {
    WebResponse r = Fetch(path, small);
    EXPECT_TRUE(r.networkError) << path;
    EXPECT_TRUE(r.body.empty()) << path;
    EXPECT_NE(r.error.find("larger than 2048"), std::string::npos) << path << ": " << r.error;
  }
  small.maxBytes = 3000;  // exactly the body: fits
  EXPECT_TRUE(Fetch("/big", small).ok());
}

TEST_F(CurlWebClientTest, ASlowAnswerTimesOut) {
  WebOptions quick;
  // Far below the 3 s that /slow can wait, so the limit runs out first; TearDown then frees the
  // handler.
  quick.timeoutSeconds = 0.2;
  WebResponse r = Fetch("/slow", quick);
  EXPECT_TRUE(r.networkError);
  EXPECT_NE(r.error.find("timed out"), std::string::npos) << r.error;
}

TEST_F(CurlWebClientTest, AServerThatAcceptsButNeverAnswersTimesOutConnecting) {
  // The kernel completes the connection on a listening socket nobody accepts from; the TLS
  // handshake then never starts, which is still the connection phase.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), len), 0);
  ASSERT_EQ(listen(fd, 16), 0);
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  WebOptions o;
  // The two limits are far apart: an end within 30 s can come from the 0.2 s connection limit but
  // not from the 60 s total one.
  o.connectTimeoutSeconds = 0.2;
  o.timeoutSeconds = 60;
  std::optional<WebResponse> got;
  auto start = std::chrono::steady_clock::now();
  WebRequest req = client_.Get(
      "https://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/", [&](const WebResponse& r) { got = r; }, o);
  for (int i = 0; i < 10000 && !got; ++i) {
    world_.Frame(kDt);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Closed only after the wait: closing the listener earlier would reset the connection, and the
  // failure would no longer be a time-out.
  close(fd);
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->networkError);
  EXPECT_NE(got->error.find("timed out"), std::string::npos) << got->error;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));  // not the total time-out
}

// Covers two schemes that are not web ones, text with no scheme and an IPv6 address whose bracket
// is never closed. Each must come back through the callback as an error with a message, not be
// dropped in silence.
TEST_F(CurlWebClientTest, OnlyWellFormedHttpAndHttpsAddressesAreFetched) {
  // Addresses are the publisher's settings: whatever they hold fails cleanly.
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "not an address", "", "http://[::1"}) {
    std::optional<WebResponse> got;
    WebRequest req = client_.Get(url, [&](const WebResponse& r) { got = r; });
    for (int i = 0; i < 2000 && !got; ++i) {
      world_.Frame(kDt);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(got) << url;
    EXPECT_TRUE(got->networkError) << url;
    EXPECT_TRUE(got->body.empty()) << url;
    EXPECT_FALSE(got->error.empty()) << url;
  }
}

TEST_F(CurlWebClientTest, NoServerListeningIsANetworkError) {
  // A port taken and given back at once: nothing listens there.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), len), 0);
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  int port = ntohs(addr.sin_port);
  close(fd);
  std::optional<WebResponse> got;
  WebRequest req =
      client_.Get("http://127.0.0.1:" + std::to_string(port) + "/", [&](const WebResponse& r) { got = r; });
  for (int i = 0; i < 2000 && !got; ++i) {
    world_.Frame(kDt);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->networkError);
  EXPECT_EQ(got->status, 0);
  EXPECT_FALSE(got->error.empty());
}

TEST_F(CurlWebClientTest, ACancelledOrDroppedRequestNeverCallsBack) {
  int calls = 0;
  // Three ways to give a request up: Cancel, the handle going out of scope, and Cancel while the
  // server still holds the answer. All share calls, so one stray callback shows.
  WebRequest cancelled = client_.Get(Url("/text"), [&](const WebResponse&) { ++calls; });
  {
    WebRequest dropped = client_.Get(Url("/text"), [&](const WebResponse&) { ++calls; });
  }
  WebRequest slow = client_.Get(Url("/slow"), [&](const WebResponse&) { ++calls; });
  cancelled.Cancel();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // let the quick ones finish on the wire
  slow.Cancel();                                                // and one mid-transfer
  released_ = true;
  WebResponse after = Fetch("/text");  // a later request still works, and flushes the queue
  EXPECT_TRUE(after.ok());
  for (int i = 0; i < 10; ++i) world_.Frame(kDt);
  EXPECT_EQ(calls, 0);
}

TEST_F(CurlWebClientTest, AClientDestroyedMidTransferCallsNoOne) {
  int calls = 0;
  // Declared outside the block, so the handle outlives its client and is destroyed only at the end
  // of the test.
  WebRequest req;
  {
    CurlWebClient other(world_);
    req = other.Get(Url("/slow"), [&](const WebResponse&) { ++calls; });
  }  // joins its worker, abandoning the transfer
  // A client that left itself registered would be polled here after its destruction.
  world_.Frame(kDt);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(world_.services().size(), 1u);  // only the fixture's client is still polled
}

TEST_F(CurlWebClientTest, TheClientIsFoundBehindItsInterface) {
  EXPECT_EQ(world_.services().Find<WebClient>(), &client_);
}

}  // namespace
}  // namespace tolvan
