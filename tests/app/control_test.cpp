// `--control`: the game run by a program that reads each answer before it sends the next
// line, through a pipe and through a Unix socket; and the analogue and nitro controls a
// closed loop drives with.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The game as a child process; talks over its stdin/stdout, or over a socket once connected.
class Child {
 public:
  explicit Child(const std::vector<std::string>& args) {
    int in[2], out[2];
    // Close-on-exec, so the game holds no copy of the ends it must see closed.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      std::vector<char*> argv{const_cast<char*>(TOLVAN_BINARY)};
      for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(TOLVAN_BINARY, argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    send_ = in[1];
    read_ = out[0];
  }
  ~Child() {
    if (send_ >= 0) close(send_);
    if (read_ >= 0) close(read_);
    if (socket_ >= 0) close(socket_);
    if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // Talks over a socket from now on.
  bool Connect(const fs::path& path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    for (int i = 0; i < 200; ++i) {  // the game makes it as it starts
      socket_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (connect(socket_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return true;
      close(socket_);
      socket_ = -1;
      usleep(20000);
    }
    return false;
  }
  void Send(const std::string& text) {
    const int fd = socket_ >= 0 ? socket_ : send_;
    ASSERT_EQ(write(fd, text.data(), text.size()), ssize_t(text.size()));
  }
  // The next line the game answers; empty after 30 s or at its end.
  std::string Line() {
    const int fd = socket_ >= 0 ? socket_ : read_;
    for (;;) {
      if (size_t nl = buffer_.find('\n'); nl != std::string::npos) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return line;
      }
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 30000) <= 0) return {};
      char buf[65536];
      ssize_t n = read(fd, buf, sizeof buf);
      if (n <= 0) return {};
      buffer_.append(buf, size_t(n));
    }
  }
  // Ends the input: the game runs what is left, then ends.
  void EndInput() {
    if (socket_ >= 0)
      shutdown(socket_, SHUT_WR);
    else if (send_ >= 0)
      close(send_), send_ = -1;
  }
  // Ends the input; the game's exit status.
  int Finish() {
    EndInput();
    int st = 0;
    waitpid(pid_, &st, 0);
    pid_ = -1;
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128;
  }

 private:
  pid_t pid_ = -1;
  int send_ = -1, read_ = -1, socket_ = -1;
  std::string buffer_;
};

class Control : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tolvan-control-" + std::to_string(getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    // A player who has accepted the privacy policy before: the panel itself has its own tests.
    ASSERT_EQ(std::system((std::string(TOLVAN_BINARY) + " --data-dir '" + dir.string() +
                           "' prefs set PolicyAgreed 1 >/dev/null")
                              .c_str()),
              0);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::vector<std::string> Args(const std::string& control) {
    return {"--headless", "--data-dir", dir.string(), "--control", control};
  }
  // One exchange: answers a line at a time, each before the next line is sent.
  static void Converse(Child& game) {
    game.Send("frames 3\ndump frame\n");
    EXPECT_EQ(game.Line(), R"({"frame":3})");
    game.Send("bogus\nframes 2 # a comment\n\ndump frame time_scale\n");
    EXPECT_EQ(game.Line(), "line 3: unknown command 'bogus'");
    EXPECT_EQ(game.Line(), R"({"frame":5,"time_scale":1.0})");
    game.Send("wait-until frame>=30 10\ndump frame\n");
    EXPECT_EQ(game.Line(), R"({"frame":30})");
  }
  fs::path dir;
};

TEST_F(Control, StandardInputIsAnsweredLineByLineAndAFailureDoesNotEndTheRun) {
  Child game(Args("-"));
  Converse(game);
  EXPECT_EQ(game.Finish(), 1) << "a command failed on the way";
  Child clean(Args("-"));
  clean.Send("frames 1\ndump frame");  // the last line needs no newline: the input's end ends it
  clean.EndInput();
  EXPECT_EQ(clean.Line(), R"({"frame":1})");
  EXPECT_EQ(clean.Finish(), 0);
}

TEST_F(Control, ASocketServesOneClientAndIsThePlayersAlone) {
  const fs::path sock = dir / "game.sock";
  Child game(Args(sock.string()));
  ASSERT_TRUE(game.Connect(sock));
  Converse(game);
  EXPECT_FALSE(fs::exists(sock)) << "taken by its one client";
  EXPECT_EQ(game.Finish(), 1);

  // A socket left by a game that died is replaced, and made for the player only.
  {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, sock.c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    close(fd);
  }
  Child again(Args(sock.string()));
  for (int i = 0; i < 200 && (fs::status(sock).permissions() & fs::perms::group_read) != fs::perms::none; ++i)
    usleep(20000);
  ASSERT_TRUE(fs::is_socket(sock));
  EXPECT_EQ(fs::status(sock).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  // While it listens, a second game may not take the path; nor any file that is no socket.
  Child rival(Args(sock.string()));
  EXPECT_EQ(rival.Finish(), 2);
  std::ofstream(dir / "notes.txt") << "mine";
  Child clobber(Args((dir / "notes.txt").string()));
  EXPECT_EQ(clobber.Finish(), 2);
  EXPECT_TRUE(fs::is_regular_file(dir / "notes.txt"));
  ASSERT_TRUE(again.Connect(sock));
  again.Send("frames 1\ndump frame\n");
  EXPECT_EQ(again.Line(), R"({"frame":1})");
  EXPECT_EQ(again.Finish(), 0);
}

// steer and throttle are held until changed and read by the car as a stick and a pedal;
// `press nitro` gives gas as the N2O button does.
TEST_F(Control, AnalogueSteerAndThrottleAndNitroReachTheCar) {
  Child game(Args("-"));
  game.Send("wait 7\ntap PickLanguageButtonEnglish\ntap PlayButton\nframes 20\nload DriftTrack\nwait 1\n");
  auto car = [&](const std::string& commands) {
    game.Send(commands + "\ndump car\n");
    std::string line = game.Line();
    EXPECT_EQ(line.rfind("{", 0), 0u) << line;
    return line.empty() || line[0] != '{' ? json() : json::parse(line)["car"];
  };
  json c = car("throttle 0.5\nsteer -0.4\nwait 1");
  EXPECT_EQ(c["inputs"]["throttle"], 0.5);
  EXPECT_EQ(c["inputs"]["brake"], 0.0);
  EXPECT_EQ(c["inputs"]["steer"], -0.4);
  EXPECT_GT(c["speed_kmh"].get<double>(), 5);
  c = car("throttle -1\nsteer 0\nwait 1");
  EXPECT_EQ(c["inputs"]["throttle"], 0.0);
  EXPECT_EQ(c["inputs"]["brake"], 1.0);
  EXPECT_EQ(c["inputs"]["steer"], 0.0);
  c = car("throttle 0\nwait 2\npress nitro\nwait 1");
  EXPECT_EQ(c["inputs"]["throttle"], 1.0) << "the nitro holds the gas, as its button does";
  EXPECT_TRUE(c["nitro_running"]);
  EXPECT_GT(c["speed_kmh"].get<double>(), 20);
  c = car("release nitro\nwait 0.5");
  EXPECT_EQ(c["inputs"]["throttle"], 0.0);
  EXPECT_FALSE(c["nitro_running"]);
  EXPECT_EQ(game.Finish(), 0);
}

}  // namespace
