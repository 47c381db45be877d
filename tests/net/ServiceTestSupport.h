#pragma once
// A test codec, a recording observer and a pump for service tests. Everything runs on
// the test thread: the services' strands and side observers live on its port.
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "net/DelimitedServiceDetails.h"
#include "net/InternalMessages.h"
#include "net/NetEnvironment.h"
#include "net/NetLog.h"
#include "net/Service.h"
#include "platform/core/ThreadQueue.h"
#include "platform/core/WindowRegistry.h"
#include "runtime/AppRuntime.h"
#include "runtime/Strand.h"
#include "runtime/WindowThreadPort.h"
#include "tests/support/QueuePump.h"

namespace nettest {

using nbtest::PumpPending;
using nbtest::PumpUntil;

constexpr uint32_t kTextType = 9000;
constexpr uint32_t kLoginType = 9001;

struct TextMessage : nbrt::Message {
  explicit TextMessage(std::string t) : nbrt::Message(kTextType) { text = std::move(t); }
};

// Keeps the text messages it receives while hold is set (each kept message counts as
// outstanding at its transport), counts them and remembers the last text.
class TextHolder : public nbrt::Observer {
 public:
  using Observer::Observer;
  void HandleMessage(const nbrt::Message* m) override {
    if (m->type != kTextType) return;
    ++texts;
    last = m->text;
    if (hold) held.emplace_back(m->buffer_from_this());
  }
  std::vector<nbrt::NBPtr::buffer_ptr> held;
  size_t texts = 0;
  std::string last;
  bool hold = true;
};

// The server sends 45,000 messages, which the holder keeps until reading pauses above the
// outstanding limit, then one more, "LAST", that waits behind the paused read.
// kept: how many the observers keep so far.
template <class Server>
bool PauseReadingBehindTheLimit(Server& server, const std::function<size_t()>& kept) {
  std::string burst;
  for (int i = 0; i < 45000; ++i) burst += "M@";
  return server.Send(burst) && PumpUntil([&] { return kept() > 40000; }) && server.Send("LAST@");
}
template <class Server>
bool PauseReadingBehindTheLimit(Server& server, const TextHolder& holder) {
  return PauseReadingBehindTheLimit(server, [&] { return holder.held.size(); });
}

// '@'-terminated text (or the quote form with "&B" messages); login requests are never traced.
class TestDetails : public nbnet::DelimitedAndBinaryServiceDetails {
 public:
  TestDetails(nbnet::Service* s, int kind, bool binary) : nbnet::DelimitedAndBinaryServiceDetails(s), kind_(kind), binary_(binary) {}
  int32_t GetDriverKind() override { return kind_; }
  char GetDelimiter() override { return '@'; }
  nbrt::NBPtr::buffer_ptr parseMessage(const char* d, size_t n) override {
    return nbnet::MakeMessage<TextMessage>(std::string(d, n));
  }
  nbrt::NBPtr::buffer_ptr parseBinaryMessage(const char* d, size_t n) override {
    return nbnet::MakeMessage<TextMessage>("BIN:" + std::string(d + 4, n - 4));
  }
  Extracted ExtractMessage(const char* b, const char* e) override {
    if (binary_) return nbnet::DelimitedAndBinaryServiceDetails::ExtractMessage(b, e);
    return nbnet::DelimitedServiceDetailsBase::ExtractMessage(b, e);
  }
  bool IsTraceSuppressed(const nbrt::Message* m) override { return m && m->type == kLoginType; }
  bool AfterSend(const nbrt::Message*) override {
    ++afterSend;
    return true;
  }
  void OnChangingServers() override { ++changingServers; }
  void OnListening() override { ++listening; }
  void OnListenFailed(std::string_view reason) override { listenFailed = std::string(reason); }
  int32_t GetMaxConnections() override { return maxConnections; }
  void OnConnectionAdded(nbnet::StreamConnection*) override { ++added; }
  void OnConnectionRemoved(nbnet::StreamConnection*) override { ++removed; }
  int afterSend = 0;
  int changingServers = 0;
  int listening = 0;
  std::string listenFailed;
  int maxConnections = 1;
  int added = 0, removed = 0;

 private:
  int kind_;
  bool binary_;
};

class TestService : public nbnet::Service {
 public:
  TestService(const std::string& name, nbrt::StrandPtr strand, int kind = 0, bool binary = false)
      : nbnet::Service(name, std::move(strand)), kind_(kind), binary_(binary) {}
  ~TestService() override { Stop(); }
  std::shared_ptr<nbnet::ServiceDetails> CreateDetails() override { return std::make_shared<TestDetails>(this, kind_, binary_); }
  TestDetails& Details() { return static_cast<TestDetails&>(*EnsureDetails()); }

 private:
  int kind_;
  bool binary_;
};

struct Seen {
  uint32_t type;
  std::string text;  // message text, host or error
  bool remote = false;
  std::string dropReason;  // connection lost: why this side dropped it
};

class Recorder : public nbrt::Observer {
 public:
  explicit Recorder(std::shared_ptr<nbrt::ObserverQueue> q) : nbrt::Observer(std::move(q)) {}
  void HandleMessage(const nbrt::Message* m) override {
    Seen s{m->type, m->text, false, {}};
    if (auto* l = dynamic_cast<const nbnet::InternalMessages::MsgConnectionLost*>(m)) {
      s.text = l->host;
      s.remote = l->remotelyLoggedOff;
      s.dropReason = l->text;
    } else if (auto* f = dynamic_cast<const nbnet::InternalMessages::MsgConnectionFailed*>(m)) {
      s.text = f->error;
    } else if (auto* c = dynamic_cast<const nbnet::InternalMessages::MsgConnectionEstablished*>(m)) {
      s.text = c->host;
    }
    seen.push_back(s);
  }
  int Count(uint32_t type) const {
    int n = 0;
    for (auto& s : seen) n += s.type == type;
    return n;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (auto& s : seen)
      if (s.type == kTextType) out.push_back(s.text);
    return out;
  }
  std::vector<Seen> seen;
};



struct LogCapture {
  LogCapture() {
    nbnet::SetNetLogSink([this](std::string_view c, std::string_view t, bool) {
      std::lock_guard<std::mutex> lock(m);
      lines.push_back(std::string(c) + "|" + std::string(t));
    });
  }
  ~LogCapture() { nbnet::SetNetLogSink(nullptr); }
  int Count(const std::string& part) {
    std::lock_guard<std::mutex> lock(m);
    int n = 0;
    for (auto& l : lines) n += l.find(part) != std::string::npos;
    return n;
  }
  std::mutex m;
  std::vector<std::string> lines;
};

}  // namespace nettest
