// TLS through the libcurl client against a loopback https server with certificates made here:
// an unknown authority is refused, a trusted one is accepted, and a certificate for another
// name is refused even from a trusted authority.
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "platform/web/curl_web_client.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;

// A self-signed certificate (its own authority) for the names in `san`, e.g. "IP:127.0.0.1".
void MakeCertificate(const fs::path& cert, const fs::path& key, const char* san) {
  EVP_PKEY* pkey = EVP_EC_gen("P-256");
  X509* x = X509_new();
  ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
  // The times are offsets in seconds from now: valid since a minute ago, so a check made at once
  // can't find it not yet valid, and for an hour ahead.
  X509_gmtime_adj(X509_getm_notBefore(x), -60);
  X509_gmtime_adj(X509_getm_notAfter(x), 3600);
  X509_set_pubkey(x, pkey);
  // This points into the certificate and isn't a copy, so the entry added next changes the subject
  // in place and name must not be freed.
  X509_NAME* name = X509_get_subject_name(x);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("tolvan test"), -1, -1,
                             0);
  X509_set_issuer_name(x, name);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, x, x, nullptr, nullptr, 0);
  // The first extension lists the names a client may connect by; the second marks the certificate
  // as an authority, so the same file can serve as the client's trust list.
  for (auto [nid, value] :
       {std::pair{NID_subject_alt_name, san}, std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    X509_add_ext(x, ext, -1);
    X509_EXTENSION_free(ext);
  }
  // Signing comes last because the signature covers the fields and extensions set above; a later
  // change would invalidate it.
  X509_sign(x, pkey, EVP_sha256());
  FILE* f = std::fopen(cert.c_str(), "w");
  PEM_write_X509(f, x);
  std::fclose(f);
  f = std::fopen(key.c_str(), "w");
  PEM_write_PrivateKey(f, pkey, nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(f);
  X509_free(x);
  EVP_PKEY_free(pkey);
}

struct TlsServer {
  fs::path dir;
  std::unique_ptr<httplib::SSLServer> server;
  std::thread thread;
  int port = 0;

  explicit TlsServer(const char* san) {
    // mkdtemp replaces the six X's in place, so it needs a writable string and not a literal.
    std::string t = (fs::temp_directory_path() / "tolvan-tls-XXXXXX").string();
    dir = mkdtemp(t.data());
    MakeCertificate(dir / "cert.pem", dir / "key.pem", san);
    server = std::make_unique<httplib::SSLServer>((dir / "cert.pem").c_str(), (dir / "key.pem").c_str());
    server->set_keep_alive_max_count(1);
    server->Get("/text", [](const httplib::Request&, httplib::Response& r) { r.set_content("secret", "text/plain"); });
    port = server->bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server->listen_after_bind(); });
    while (!server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The order matters: stop() makes the listening call return, join() can then finish, and the
  // files go last. Destroying a thread that is still joinable would end the program.
  ~TlsServer() {
    server->stop();
    thread.join();
    fs::remove_all(dir);
  }
  std::string Url() const { return "https://127.0.0.1:" + std::to_string(port) + "/text"; }
};

WebResponse Fetch(const std::string& url, const std::string& caFile) {
  World w;
  CurlSettings s;
  s.caFile = caFile;
  CurlWebClient client(w, s);
  std::optional<WebResponse> got;
  WebRequest req = client.Get(url, [&](const WebResponse& r) { got = r; });
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The callback fills got, and the loop runs frames until it does or 20 s have passed, which
  // turns the request into a blocking call that gives up on a lost answer.
  while (!got && std::chrono::steady_clock::now() < until) {
    w.Frame(1.0f / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return got.value_or(WebResponse{true, 0, "no answer within 20 s", {}, {}});
}

TEST(CurlTls, PeersAndNamesAreVerified) {
  TlsServer good("IP:127.0.0.1");
  WebResponse unknown = Fetch(good.Url(), "");  // the system's authorities do not know it
  EXPECT_TRUE(unknown.networkError);
  EXPECT_TRUE(unknown.body.empty());
  EXPECT_NE(unknown.error.find("certificate"), std::string::npos) << unknown.error;

  WebResponse trusted = Fetch(good.Url(), (good.dir / "cert.pem").string());
  EXPECT_TRUE(trusted.ok()) << trusted.error;
  EXPECT_EQ(trusted.text(), "secret");

  TlsServer other("DNS:elsewhere.test");
  WebResponse wrongName = Fetch(other.Url(), (other.dir / "cert.pem").string());
  EXPECT_TRUE(wrongName.networkError);
  EXPECT_TRUE(wrongName.body.empty());
  EXPECT_NE(wrongName.error.find("name"), std::string::npos) << wrongName.error;
}

}  // namespace
}  // namespace tolvan
