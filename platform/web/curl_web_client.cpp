// libcurl's multi interface on a worker thread: requests are handed over under a lock and
// the thread is woken; finished transfers are queued back for the main thread's poll.
#include "platform/web/curl_web_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/web/internal/web_delivery.h"
#include "platform/web/picture_header.h"

namespace tolvan {

namespace {

// One request on its way through the worker. Curl keeps raw pointers to this object and its
// errbuf, so it is held by unique_ptr: moving it from `incoming` to `running` leaves its address
// unchanged.
struct Transfer {
  std::shared_ptr<WebRequest::State> state;
  std::string url;
  WebOptions options;
  // Null before Start and again after End; Run takes null as the mark for removal.
  CURL* easy = nullptr;
  std::vector<uint8_t> body;
  bool tooLarge = false;
  char errbuf[CURL_ERROR_SIZE] = {};
};

struct Finished {
  std::shared_ptr<WebRequest::State> state;
  WebResponse response;
};

size_t OnBody(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t len = size * n;
  // Compares with the room left instead of adding, so the sum cannot wrap. With a cap of 100 and
  // 90 bytes held, a chunk of 11 is refused and one of 10 fits.
  if (len > t->options.maxBytes - t->body.size()) {  // body.size() never exceeds the cap
    t->tooLarge = true;
    return 0;  // any count but len fails the transfer
  }
  t->body.insert(t->body.end(), data, data + len);
  return len;
}

// Aborting here ends the transfer with an error code, but Run sees `cancelled` and reports
// nothing.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->state->cancelled ? 1 : 0;  // non-zero abandons it
}

std::string Describe(CURLcode code, const Transfer& t, int maxRedirects) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:  // connecting or the whole transfer: curl's text says which
      return std::string("timed out") + (t.errbuf[0] ? std::string(": ") + t.errbuf : std::string());
    case CURLE_TOO_MANY_REDIRECTS:
      return "more than " + std::to_string(maxRedirects) + " redirects";
    case CURLE_FILESIZE_EXCEEDED:
      return "body larger than " + std::to_string(t.options.maxBytes) + " bytes";
    case CURLE_UNSUPPORTED_PROTOCOL:
      return "only http and https addresses are fetched";
    default:
      break;
  }
  // Curl's own size check and OnBody's count end in different codes; both give the same text.
  if (code == CURLE_WRITE_ERROR && t.tooLarge)
    return "body larger than " + std::to_string(t.options.maxBytes) + " bytes";
  std::string s = curl_easy_strerror(code);
  if (t.errbuf[0]) s += std::string(": ") + t.errbuf;
  return s;
}

// Curl reads 0 as "no limit": a request always has one, of a millisecond to a day.
long TimeoutMs(double seconds) {
  if (!(seconds > 0)) return 1;  // NaN too
  // Capping before the multiplication keeps the result within a 32-bit long. 1.5 s gives 1500,
  // while 0.0004 s truncates to 0 and is raised to 1.
  return std::max(1L, static_cast<long>(std::min(seconds, 86400.0) * 1000.0 + 0.5));
}

}  // namespace

// State shared by the main thread and the worker. Requests go in through `incoming` and results
// come back through `finished`; apart from setup, wakeup and the final cleanup, only the worker
// touches `multi`.
struct CurlWebClient::Worker {
  CurlSettings settings;
  CURLM* multi = nullptr;
  std::mutex lock;
  std::deque<std::unique_ptr<Transfer>> incoming;  // under lock
  std::deque<Finished> finished;                   // under lock
  bool stopping = false;                           // under lock
  std::vector<std::unique_ptr<Transfer>> running;  // worker thread only
  std::thread thread;

  void Start(Transfer& t) {
    CURL* e = t.easy = curl_easy_init();
    curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
    // Lets Run get from a finished easy handle back to its Transfer.
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);  // threads and signals do not mix
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(settings.maxRedirects));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, settings.caFile.c_str());
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, TimeoutMs(t.options.connectTimeoutSeconds));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, TimeoutMs(t.options.timeoutSeconds));
    // Stops a body whose announced length is over the cap before it is downloaded; OnBody still
    // counts the bytes when no length is given.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.options.maxBytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    // Curl calls the progress function only with this set to 0, and cancelling in mid-transfer
    // depends on it.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errbuf);
    curl_easy_setopt(e, CURLOPT_USERAGENT, settings.userAgent.c_str());
    curl_multi_add_handle(multi, e);
  }

  void End(Transfer& t) {
    // The handle has to leave the multi before it is freed.
    curl_multi_remove_handle(multi, t.easy);
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
  }

  // Must run before End, because the status is read from the easy handle. It may also move the
  // body out of `t`.
  void Finish(Transfer& t, CURLcode code) {
    Finished f{t.state, {}};
    if (code == CURLE_OK) {
      long status = 0;
      curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
      f.response.status = static_cast<int>(status);
      if (status < 200 || status >= 300) {
        // An error page is not the document asked for: "503" must not read as a switch.
        f.response.networkError = true;
        f.response.error = "HTTP " + std::to_string(status);
      } else if (t.options.picture) {
        DecodeInto(t, f.response);
      } else {
        f.response.body = std::move(t.body);
      }
    } else {
      f.response.networkError = true;
      f.response.error = Describe(code, t, settings.maxRedirects);
    }
    // Taken only after decoding, so a large picture does not hold up Get or Poll on the main
    // thread.
    std::lock_guard<std::mutex> g(lock);
    finished.push_back(std::move(f));
  }

  // Runs on the worker: the size is read from the header before any pixel is allocated.
  void DecodeInto(Transfer& t, WebResponse& r) {
    auto pic = std::make_shared<Picture>();
    std::string error;
    // Each failed step falls through to the shared error lines below; only a successful decode
    // returns early. The decoder is tested before the call because an empty std::function would
    // throw.
    if (!CheckPictureHeader(t.body.data(), t.body.size(), t.options.maxPictureSide, error)) {
    } else if (!settings.decodePicture) {
      error = "picture: no picture decoder";
    } else if (settings.decodePicture(t.body, *pic, error)) {
      r.picture = std::move(pic);
      return;
    }
    r.networkError = true;
    r.error = error;
  }

  // Each pass starts queued requests, lets curl work, collects finished transfers, drops cancelled
  // ones and then sleeps until there is something to do.
  void Run() {
    for (;;) {
      {
        std::lock_guard<std::mutex> g(lock);
        // Checked before the queue, so requests still waiting at shutdown are never started.
        if (stopping) break;
        while (!incoming.empty()) {
          running.push_back(std::move(incoming.front()));
          incoming.pop_front();
          Start(*running.back());
        }
      }
      int still = 0;
      curl_multi_perform(multi, &still);
      int left = 0;
      while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
        if (m->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &t);
        // Copied out now, since End removes the handle and `m` is not valid after that.
        CURLcode code = m->data.result;
        if (!t->state->cancelled) Finish(*t, code);
        End(*t);
      }
      // A cancelled request that has not reached the progress check yet goes here.
      for (auto& t : running)
        if (t->easy && t->state->cancelled) End(*t);
      // Erasing waits until both loops are done, and by then End has made curl let go of these
      // objects.
      std::erase_if(running, [](const std::unique_ptr<Transfer>& t) { return !t->easy; });
      // Returns on socket activity, on a wakeup or after 100 ms; the time limit bounds how long an
      // idle transfer's cancellation goes unnoticed.
      curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    // Frees the easy handles before the destructor cleans up the multi, and queues no results for
    // them.
    for (auto& t : running) End(*t);
  }
};

CurlWebClient::CurlWebClient(World& w, CurlSettings settings) : worker_(std::make_unique<Worker>()) {
  static std::once_flag once;
  // Global setup is per process, however many clients are made, and comes before any other curl
  // call here.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  worker_->settings = std::move(settings);
  worker_->multi = curl_multi_init();
  // Started after `settings` and `multi` are in place, because Run reads both without the lock.
  worker_->thread = std::thread([this] { worker_->Run(); });
  reg_ = w.services().Add(*this);
}

CurlWebClient::~CurlWebClient() {
  {
    std::lock_guard<std::mutex> g(worker_->lock);
    worker_->stopping = true;
  }
  // Cuts the worker's poll short so the join need not wait out its 100 ms. The multi is cleaned up
  // only once the thread is gone.
  curl_multi_wakeup(worker_->multi);
  worker_->thread.join();
  curl_multi_cleanup(worker_->multi);
}

// Returns without waiting for the network; failures too arrive later through Poll. The state is
// shared by the returned request and the transfer, so either may go first.
WebRequest CurlWebClient::Get(const std::string& url, WebCallback done, WebOptions options) {
  auto s = std::make_shared<WebRequest::State>();
  s->done = std::move(done);
  auto t = std::make_unique<Transfer>();
  t->state = s;
  t->url = url;
  t->options = options;
  {
    std::lock_guard<std::mutex> g(worker_->lock);
    worker_->incoming.push_back(std::move(t));
  }
  curl_multi_wakeup(worker_->multi);
  return WebRequest(s);
}

void CurlWebClient::Poll(World&) {
  std::deque<Finished> batch;
  {
    std::lock_guard<std::mutex> g(worker_->lock);
    // Swapping keeps the lock short and leaves it free during delivery, so a callback that calls
    // Get does not block on the same mutex.
    batch.swap(worker_->finished);
  }
  for (auto& f : batch) DeliverWebResponse(*f.state, f.response);
}

}  // namespace tolvan
