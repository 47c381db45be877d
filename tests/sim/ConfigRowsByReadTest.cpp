// Rows of the configuration server handed on a read at a time: the configuration, the trace
// lines, the rows every watcher sees and the order of everything else are those of rows handed
// on one message each (as they still are while someone watches the raw messages).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "config/ConfigMessages.h"
#include "config/ConfigServiceDetails.h"
#include "config/ConfigText.h"
#include "config/ConfigValueAggregate.h"
#include "config/ConfigValueAtomic.h"
#include "config/ConfigWire.h"
#include "config/QVConfig.h"
#include "config/QVConfigHandlers.h"
#include "config/ServiceConfig.h"
#include "net/InternalMessages.h"
#include "net/NetEnvironment.h"
#include "net/NetLog.h"
#include "net/Service.h"
#include "net/TraceFiles.h"
#include "tests/config/ConfigTestSupport.h"
#include "tests/support/FakeConfigHosts.h"

using nbrt::Message;
using nbrt::Observer;
using nbrt::ObserverSet;

using nbconfig::ConfigServiceDetails;
using nbconfig::ConfigValue;
using nbconfig::ConfigValueLong;
using nbconfig::ConfigValueMapStringTo;
using nbconfig::ConfigValueString;
using nbconfig::QVConfig;
using nbconfig::RowFields;
using nbconfig::ServiceConfig;
using nbconfig::kCatUser;
namespace cfgtext = nbconfig::cfgtext;
namespace configwire = nbconfig::configwire;

using nbrt::AppRuntime;
using nbrt::ObserverQueue;
namespace InternalMessages = nbnet::InternalMessages;

using nbrt::Strand;
using nbrt::StrandPtr;

namespace {

using namespace cfgtest;
using namespace nbconfig::ConfigMessages;

// A loopback peer that writes its pieces in turn, each once the test lets it, and keeps the
// connection open until it goes. What the client sends it is left unread.
class PiecePeer {
 public:
  // Binds to port 0 on loopback, so the system picks a free port and getsockname reads it back. If
  // bind, listen or getsockname fails, port_ stays 0.
  explicit PiecePeer(std::vector<std::string> pieces) : pieces_(std::move(pieces)) {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), n) == 0 && ::listen(listen_, 1) == 0 &&
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &n) == 0)
      port_ = ntohs(a.sin_port);
    // Started in the body, once every member exists: Run uses mutex_, cv_, allowed_ and stop_,
    // which are declared after thread_ and so are not yet built when thread_ is.
    thread_ = std::thread([this] { Run(); });
  }
  ~PiecePeer() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Set under the lock, so that Run cannot check its condition, miss the notify and then sleep
      // for good.
      stop_ = true;
    }
    cv_.notify_all();
    ::shutdown(listen_, SHUT_RDWR);  // an accept still waiting returns
    // Run may be blocked in accept or on cv_; the shutdown ends the first and stop_ the second, so
    // the join returns in both cases.
    thread_.join();
    ::close(listen_);
  }
  uint16_t Port() const { return port_; }
  // Pieces before n may go.
  void Allow(size_t n) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // A total, not an increment: Allow(i + 1) lets piece i go along with all before it.
      allowed_ = n;
    }
    cv_.notify_all();
  }

 private:
  // Serves a single connection on the peer's own thread.
  void Run() {
    int c = ::accept(listen_, nullptr, nullptr);
    if (c < 0) return;
    for (size_t i = 0; i < pieces_.size(); ++i) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        // The count is compared with the index: with allowed_ at 1, piece 0 goes and piece 1
        // waits.
        cv_.wait(lock, [&] { return stop_ || allowed_ > i; });
        if (stop_) break;
      }
      for (size_t at = 0; at < pieces_[i].size();) {
        // send may take only part of a piece, hence the loop over at. MSG_NOSIGNAL turns a
        // connection closed by the client into an error result instead of a SIGPIPE that would end
        // the test process.
        ssize_t w = ::send(c, pieces_[i].data() + at, pieces_[i].size() - at, MSG_NOSIGNAL);
        if (w <= 0) break;
        at += static_cast<size_t>(w);
      }
    }
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // Closing right after the last piece would show the client an end of stream while the test
      // is still comparing what it was handed.
      cv_.wait(lock, [&] { return stop_; });
    }
    ::close(c);
  }

  std::vector<std::string> pieces_;
  int listen_ = -1;
  uint16_t port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable cv_;
  size_t allowed_ = 0;
  bool stop_ = false;
};

// Fields joined by slashes, so that rows from either kind of message compare as plain strings:
// Big, A, one gives "Big/A/one".
std::string Joined(RowFields row) {
  std::string s;
  for (const std::string& f : row) s += (s.empty() ? "" : "/") + f;
  return s;
}

// What the service's observers are handed, one entry a row, a raw text or another message.
class Seen : public Observer {
 public:
  explicit Seen(std::shared_ptr<ObserverQueue> q) : Observer(std::move(q)) {}
  // Rows in a batch and rows in messages of their own produce the same "row " entries; only the
  // two counters tell which way they came. Notices of sent messages are dropped.
  void HandleMessage(const Message* m) override {
    if (auto* r = dynamic_cast<const MsgRspRows*>(m)) {
      ++batches;
      for (size_t i = 0; i < r->RowCount(); ++i) entries.push_back("row " + Joined(r->Row(i)));
    } else if (auto* u = dynamic_cast<const MsgRspUpdate*>(m)) {
      ++rowMessages;
      entries.push_back("row " + Joined(u->fields));
    } else if (m->type == InternalMessages::kMessageReceived) {
      entries.push_back("raw " + m->text);
    } else if (m->type != InternalMessages::kMessageSent) {
      entries.push_back("message " + std::to_string(m->type));
    }
  }
  // Counts the entries that both ways of running share. A raw text followed by its row counts as
  // one, so the same expected number serves a watched and an unwatched run.
  size_t Delivered() const {
    size_t n = 0;
    for (const std::string& e : entries) n += e.rfind("raw ", 0) != 0;
    return n;
  }
  std::vector<std::string> entries;
  int batches = 0;
  int rowMessages = 0;
};

// What a run leaves: everything that must not depend on how rows are handed on.
struct Outcome {
  std::vector<std::string> handed;  // the observers' entries, raw texts left out
  std::vector<std::string> traced;  // received trace lines without their time, host and port
  std::vector<std::string> rowWatch;
  // A set for each notice, as the order of values within one does not matter; the vector still
  // compares the number and order of the notices.
  std::vector<std::set<std::string>> changed;  // the values of each change notice
  std::vector<std::string> logged;
  std::string tree;
};

// The network settings, trace switches and log sink are process-wide, so SetUp sets them and
// TearDown puts the sink, side queue and received trace back to off.
struct ConfigRowsByRead : ::testing::Test {
  StrandPtr strand = MainStrand();
  StrandPtr side = Strand::Create(AppRuntime::AppPort());
  std::filesystem::path dir;
  std::vector<std::string> logLines;
  int runs = 0;

  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("nbrowsread_" + std::to_string(::getpid()));
    auto& net = nbnet::Net();
    net.sideQueue = side->Queue();
    net.networkMode = 0;
    net.loginUser = "demo";
    net.tracercvd = 1;
    net.tracesent = 0;
    nbnet::TraceSwitches::received = true;
    nbnet::TraceSwitches::sent = false;
    // Keeps only the lines of the "Config" category. The sink captures this, so it must be removed
    // before the fixture goes.
    nbnet::SetNetLogSink([this](std::string_view c, std::string_view t, bool) {
      if (c == "Config") logLines.push_back(std::string(t));
    });
  }
  void TearDown() override {
    // Runs what is still queued while the sink and the side queue are in place.
    PumpPending();
    nbnet::SetNetLogSink(nullptr);
    auto& net = nbnet::Net();
    net.sideQueue.reset();
    net.tracercvd = 0;
    nbnet::TraceSwitches::received = false;
    std::filesystem::remove_all(dir);
  }

  // The pieces written one by one, each once the client has handed on every message the
  // bytes before it complete; seen gets what the observers were handed.
  Outcome Run(const std::vector<std::string>& pieces, bool watchRaw, std::unique_ptr<Seen>& seenHolder) {
    // Each run gets a folder of its own, as the trace lines are collected from every file below
    // it: the first case uses raw1 and plain2.
    const std::filesystem::path runDir = dir / ((watchRaw ? "raw" : "plain") + std::to_string(++runs));
    std::filesystem::create_directories(runDir);
    nbnet::Net().dataFolder = runDir.string();
    logLines.clear();
    PiecePeer peer(pieces);
    std::unique_ptr<ServiceConfig> service;
    std::unique_ptr<QVConfig> config;
    std::unique_ptr<ConfigValueMapStringTo<ConfigValueString>> big;
    std::unique_ptr<ConfigValueLong> soes;
    std::unique_ptr<Recorder> notices;
    Outcome out;
    OnStrand(strand, [&] {
      service = std::make_unique<ServiceConfig>(strand);
      config = std::make_unique<QVConfig>("demo", false, nbtest::QuietSectionHosts());
      big = std::make_unique<ConfigValueMapStringTo<ConfigValueString>>(config.get(), "Big");
      soes = std::make_unique<ConfigValueLong>(config.get(), kCatUser, "Soes", 0, true, true, true);
      config->Register(big.get());
      config->Register(soes.get());
      auto& handlers = config->Handlers().Impl();
      // The callbacks write into out, a local of this function; config, which they are registered
      // with, is destroyed before out is returned.
      handlers.AddGroupCallback(big.get(), [&](RowFields f) { out.rowWatch.push_back("Big " + Joined(f)); });
      handlers.AddGroupCallback(soes.get(), [&](RowFields f) { out.rowWatch.push_back("Soes " + Joined(f)); });
      handlers.AddCallback(big.get(), [] {});
      handlers.AddCallback(soes.get(), [] {});
      notices = std::make_unique<Recorder>(strand->Queue());
      config->Attach(notices.get(), {ObserverSet::kAll});
      seenHolder = std::make_unique<Seen>(strand->Queue());
      service->Attach(seenHolder.get(), {ObserverSet::kAll});
      // The one difference between the two runs: watching raw messages makes the service hand rows
      // on one message each.
      if (watchRaw) service->WatchRawMessages();
      config->SetServiceLink(service.get());
      config->SetupBeneficial(false);
      service->Configure("127.0.0.1", peer.Port(), false, false);
      // Started last, with values, callbacks and observers in place, so none of them misses the
      // first messages.
      service->Start();
    });
    Seen& seen = *seenHolder;
    // No piece has been allowed yet, so this first entry cannot come from the peer's text. It is
    // the 1 that expected starts from below.
    EXPECT_TRUE(PumpUntil([&] { return !seen.entries.empty(); }));  // the connection is up
    std::string sent;
    for (size_t i = 0; i < pieces.size(); ++i) {
      sent += pieces[i];
      // The messages the bytes so far complete, one frame at a time as the codec cuts them.
      size_t expected = 1;
      // Recounted from the start of sent each time, so a frame split over pieces counts once its
      // '@' is there. With a and the first 7 characters of b sent, expected is 2; after the rest
      // of b and c it is 4. Texts that ParseText rejects add nothing.
      for (size_t start = 0, at; (at = sent.find('@', start)) != std::string::npos; start = at + 1)
        expected += ConfigServiceDetails::ParseText(std::string_view(sent).substr(start, at - start)) ? 1 : 0;
      peer.Allow(i + 1);
      // Waiting here keeps the next piece from joining the same read as messages not yet handed
      // on. A piece that completes no message, such as "long", leaves expected unchanged and the
      // wait is met at once.
      EXPECT_TRUE(PumpUntil([&] { return seen.Delivered() >= expected; })) << "piece " << i;
    }
    PumpPending();
    OnStrand(strand, [&] {
      for (const std::string& e : seen.entries)
        if (e.rfind("raw ", 0) != 0) out.handed.push_back(e);
      std::ostringstream rows;
      big->WriteRows(rows);
      soes->WriteRows(rows);
      out.tree = rows.str();
      for (const std::set<ConfigValue*>& values : notices->batches) {
        std::set<std::string> names;
        // Pointers differ from run to run, so values are compared by name.
        for (ConfigValue* v : values) names.insert(v == big.get() ? "Big" : v == soes.get() ? "Soes" : v->Key());
        out.changed.push_back(names);
      }
      if (watchRaw) service->StopWatchingRawMessages();
      service->Stop();
    });
    // Lets work queued by Stop run while the objects it may refer to still exist.
    PumpPending();
    OnStrand(strand, [&] {
      // The observer goes before the config it is attached to, the values before the config they
      // are registered with, and the service after the config linked to it. The Seen observer
      // belongs to the caller, which reads its counters afterwards.
      notices.reset();
      big.reset();
      soes.reset();
      config.reset();
      service.reset();
    });
    PumpPending();
    out.logged = logLines;
    for (auto& e : std::filesystem::recursive_directory_iterator(runDir)) {
      if (!e.is_regular_file()) continue;
      std::ifstream f(e.path(), std::ios::binary);
      for (std::string line; std::getline(f, line);) {
        // Cuts at the first ": " only, so a later one inside the message text is kept. Lines
        // without it are left out.
        size_t colon = line.find(": ");
        if (colon != std::string::npos) out.traced.push_back(line.substr(colon + 2));
      }
    }
    return out;
  }
};

std::string RowText(const std::string& key, const std::string& text) {
  return configwire::Encode(configwire::kRow, {"Big", key, text});
}

// Runs each case twice, watched and then unwatched, and takes the watched run as the reference for
// the other.
TEST_F(ConfigRowsByRead, ATableOfReadsLoadsAsOneMessageARow) {
  const std::string marker(cfgtext::kRowMarkerUtf8);
  // The value of b holds a bar, the character that separates fields, so the encoding of such
  // values is covered too.
  const std::string a = RowText("A", "one"), b = RowText("B", "t|wo"), c = RowText("C", "three");
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    int skipped;  // texts the codec skips: each may close a batch early
  };
  const Case cases[] = {
      {"one read", {a + b + c + "RW|Soes|5@"}, 0},
      {"a row split across reads", {a + b.substr(0, 7), b.substr(7) + c, "RW|So", "es|6@"}, 0},
      {"a read ending at a row's end", {a, b, c}, 0},
      {"a read ending inside the tag and at the bar", {a + "RW", "|Big|D|x@" + b + "RW|", "Big|E|y@"}, 0},
      {"a bad row in the middle",
       {a + "RW|Big|F|bad" + marker + "ZZ@" + b, "RW|Big|G|\xFF@" + c, "RW|Big|H@RW@RW|@" + RowText("I", "i")},
       2},
      {"reads without a row between reads of rows", {a, "EN@", "RW|Big|A|again@PR|x@", c}, 0},
      {"a read that is a piece of one row", {a + "RW|Big|J|", "long", "er@"}, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::unique_ptr<Seen> raw, plain;
    const Outcome each = Run(k.pieces, true, raw);
    const Outcome batched = Run(k.pieces, false, plain);
    // Without this, and the check on traced below, two runs that received nothing would compare
    // equal and pass.
    ASSERT_FALSE(each.handed.empty());
    EXPECT_EQ(batched.handed, each.handed);
    EXPECT_EQ(batched.traced, each.traced);
    EXPECT_FALSE(each.traced.empty());
    EXPECT_EQ(batched.rowWatch, each.rowWatch);
    EXPECT_EQ(batched.changed, each.changed);
    EXPECT_EQ(batched.logged, each.logged);
    EXPECT_EQ(batched.tree, each.tree);
    // Watched, every row comes alone, right after its own raw text; otherwise the rows of a
    // read come as one message.
    EXPECT_EQ(raw->batches, 0);
    EXPECT_GT(raw->rowMessages, 0);
    EXPECT_EQ(plain->rowMessages, 0);
    EXPECT_GE(plain->batches, 1);
    // At most one batch for each piece plus one for each skipped text: the single read must give
    // exactly 1, the case with bad rows at most 3 + 2 = 5.
    EXPECT_LE(plain->batches, static_cast<int>(k.pieces.size()) + k.skipped);
    std::vector<std::string> rawTexts;
    for (size_t i = 0; i < raw->entries.size(); ++i) {
      const std::string& e = raw->entries[i];
      if (e.rfind("raw ", 0) == 0) rawTexts.push_back(e.substr(4));
      // The entry directly before a row must be a raw row text; i > 0 keeps a row in first place
      // from reading before the start.
      if (e.rfind("row ", 0) == 0)
        EXPECT_TRUE(i > 0 && raw->entries[i - 1].rfind("raw RW|", 0) == 0) << "no raw text right before " << e;
    }
    EXPECT_EQ(rawTexts, each.traced) << "the raw texts are the received messages, in order";
  }
}

}  // namespace
