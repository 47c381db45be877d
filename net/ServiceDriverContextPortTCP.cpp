/*
 * Runs a TCP or TLS client, or a loopback listener, on a shared completion port. Start and Stop
 * queue their work on the home strand; a start leads to StartAccept or StartConnect, which create
 * connections in the unconnected set. Connected moves each one to the connected set and starts
 * reading, and Stopped removes it again. For a client, losing the connection stops the whole
 * transport; a listener just refills its pending accepts. started_ says that a start is in force,
 * while up_ says that there is something whose loss must be reported.
 */
#include "net/ServiceDriverContextPortTCP.h"

#include <algorithm>
#include <utility>

#include <boost/asio.hpp>

#include "net/ContextPortConnection.h"
#include "net/InternalMessages.h"
#include "net/NetEnvironment.h"
#include "net/NetLog.h"
#include "net/PeerCredentials.h"
#include "net/Service.h"
#include "net/ServiceDetails.h"
#include "net/SslHelpers.h"
#include "net/TraceFiles.h"
#include "runtime/ContextPort.h"

using nbrt::Message;

using nbrt::ContextPort;

namespace nbnet {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

// Carries the text for the codec's failure handler from the point of failure to the catch block in
// StartOnHomeStrand.
struct ip_start_error {
  std::string text;
};

}  // namespace

// Driver kind 0 is a client; 1 and 2 are listeners, and only 1 tells the codec about single
// connections. A port with 4 threads allows 8 pending accepts. port_ref_ must stay declared before
// acceptor_: members are initialised in declaration order, and Context() reads it.
ServiceDriverContextPortTCP::ServiceDriverContextPortTCP(Service* service,
                                                         const std::shared_ptr<ServiceDetails>& details,
                                                         ContextPort* port, std::string_view host, uint16_t portNo,
                                                         bool secure)
    : ServiceDriver(service, details),
      port_ref_(port && port->AddRef() ? port : nullptr),
      acceptor_(std::make_unique<tcp::acceptor>(Context())),
      pendingAcceptLimit_(2 * static_cast<size_t>(port ? port->ThreadCount() : 1)),
      host_(host),
      port_(portNo),
      listener_(details->GetDriverKind() == 1 || details->GetDriverKind() == 2),
      notifyThroughService_(details->GetDriverKind() == 0 || details->GetDriverKind() == 2),
      secure_(secure) {}

// The acceptor lives on the port's io_context, so it is destroyed here, before the port reference
// is given back. Left to the implicit member destruction, it would go after that release.
ServiceDriverContextPortTCP::~ServiceDriverContextPortTCP() {
  boost::system::error_code ec;
  acceptor_->close(ec);
  acceptor_.reset();
  serverCtx_.reset();
  clientCtx_.reset();
  if (port_ref_) port_ref_->Release();
}

asio::io_context& ServiceDriverContextPortTCP::Context() {
  // Without a port the transport cannot run; the factory never builds it so.
  return port_ref_->Context();
}

void ServiceDriverContextPortTCP::Log(const std::string& text, const boost::system::error_code& ec, bool debug) {
  std::string category = "TCPDrv " + ServiceName() + " " + host_ + " " + std::to_string(port_);
  std::string t = text;
  if (ec) t += " - " + ec.message();
  nbnet::NetLog(category, t, debug);
}

void ServiceDriverContextPortTCP::LogConnection(const std::string& category, const std::string& text, bool debug) {
  if (debug) {
    nbnet::NetLog(category, text, true);
    return;
  }
  // Only the last line is compared, so A, A, B, A writes three lines. Debug lines neither check
  // nor change this memory, and a listener's start or a client's connect clears it so that the
  // next line is written again.
  if (category == lastLogCategory_ && text == lastLogText_) return;
  lastLogCategory_ = category;
  lastLogText_ = text;
  nbnet::NetLog(category, text, false);
}

void ServiceDriverContextPortTCP::SetLocalEndpoint(const tcp::endpoint& ep) {
  std::lock_guard<std::mutex> lock(endpointMutex_);
  localAddress_ = ep.address().to_string();
  localPort_ = ep.port();
  if (listener_) listenPort_ = ep.port();
}

bool ServiceDriverContextPortTCP::Send(const Message* message) {
  bool any = false;
  // The copy keeps each connection alive and lets connected_ change during the loop. The |= does
  // not short-circuit, so every connection gets the message and one success is enough for true.
  auto copy = connected_;
  for (auto& c : copy) any |= c->Send(message);
  return any;
}

void ServiceDriverContextPortTCP::Start() {
  nbnet::TraceSwitches::sent = nbnet::Net().tracesent != 0;
  nbnet::TraceSwitches::received = nbnet::Net().tracercvd != 0;
  Post([this] { StartOnHomeStrand(); });
}

void ServiceDriverContextPortTCP::Stop() {
  // Always queued, so a stop follows a start asked for before it.
  Post([this] { StopOnHomeStrand(); });
}

void ServiceDriverContextPortTCP::StartOnHomeStrand() {
  if (started_ || !ServiceAlive()) return;
  bool acceptorOpened = false;
  try {
    if (listener_) {
      boost::system::error_code ec;
      // Listeners serve this machine only: no address means loopback, and any other
      // configured address is replaced by it below.
      std::string text = host_.empty() ? "127.0.0.1" : host_;
      // An IPv4 text fails the first parse and passes the second, which clears ec. The name
      // localhost fails both and goes on with ec set, which the loopback replacement below relies
      // on.
      asio::ip::address addr = asio::ip::make_address_v6(text, ec);
      if (ec) addr = asio::ip::make_address_v4(text, ec);
      if (ec && text != "localhost") {
        Log("Make address error", ec);
        throw ip_start_error{"Failed creating listener."};
      }
      // Listeners serve local programs only: another host is logged and ignored.
      if (ec || !addr.is_loopback()) {
        if (text != "localhost") Log("Listener host " + text + " ignored, listening on 127.0.0.1");
        addr = asio::ip::make_address_v4("127.0.0.1");
        ec = {};
      }
      tcp::endpoint ep(addr, port_);
      acceptor_->open(ep.protocol(), ec);
      if (ec) {
        Log("acceptor open error ", ec);
        throw ip_start_error{"Failed creating listener."};
      }
      // From here on a failure must close the acceptor again, and it is reported as a listen
      // failure instead of a connect failure.
      acceptorOpened = true;
      // No address reuse: a second listener on the port must fail.
      acceptor_->bind(ep, ec);
      if (ec) {
        Log("acceptor bind error ", ec);
        throw ip_start_error{"Failed creating listener."};
      }
      // With a configured port of 0 the system picks one at bind, and this is where the real
      // number is learned.
      tcp::endpoint bound = acceptor_->local_endpoint(ec);
      SetLocalEndpoint(bound);
      acceptor_->listen(asio::socket_base::max_listen_connections, ec);
      if (ec) {
        Log("acceptor listen error", ec);
        throw ip_start_error{"Failed creating listener."};
      }
    } else {
      resolved_.clear();
      std::string error;
      try {
        tcp::resolver resolver(Context());
        // This lookup blocks the strand until it ends. An exception only leaves its text for the
        // log; the empty list is what marks the failure.
        for (auto& r : resolver.resolve(host_, std::to_string(port_))) resolved_.push_back(r.endpoint());
      } catch (const std::exception& e) {
        error = e.what();
      }
      if (resolved_.empty()) {
        Log("resolve address error  (" + error + ")");
        throw ip_start_error{"Failed creating client connection."};
      }
    }
    // Must be set before the calls below: StartAccept returns at once without started_ and up_,
    // and Connected drops a client connection that finds started_ clear.
    started_ = 1;
    if (listener_) {
      up_ = 1;
      lastLogCategory_.clear();
      lastLogText_.clear();
      StartAccept();
      auto details = details_;
      PostToSide([details] { details->OnListening(); });
    } else {
      StartConnect();
    }
  } catch (const ip_start_error& e) {
    // Each throw of this type comes before started_ is set, so a later Start can try again.
    auto details = details_;
    if (acceptorOpened) {
      boost::system::error_code ec;
      acceptor_->close(ec);
      PostToSide([details, text = e.text] { details->OnListenFailed(text); });
    } else {
      ServiceDriver* self = this;
      PostToSide([details, self, text = e.text] { details->OnConnectFailed(text, self); });
    }
  }
}

ServiceDriverContextPortTCP::Sizes ServiceDriverContextPortTCP::ComputeSizes() {
  Sizes s;
  s.sendLimit = std::max<uint64_t>(static_cast<uint32_t>(details_->GetSendBufferSetting()), 4096);
  s.receiveSize = std::max<uint64_t>(static_cast<uint32_t>(details_->GetReceiveBufferSetting()), 8192);
  // One read of a page per 4096 bytes of the receive buffer, at least one and no more than
  // the port has workers to complete them.
  const uint64_t workers = port_ref_ ? static_cast<uint64_t>(std::max(port_ref_->ThreadCount(), 1)) : 1;
  // With 4096-byte blocks and 4 workers, a receive size of 8192 gives 2 reads, and 65536 would
  // give 16 but is held to 4.
  s.receiveCount = std::clamp<uint64_t>(s.receiveSize / ContextPortConnection::kReceiveBlock, 1, workers);
  return s;
}

void ServiceDriverContextPortTCP::StartAccept() {
  // New connections read the service: it must not end while they are made.
  ServiceLife::Use use(Life());
  if (!use || !started_ || !up_) return;
  // Tops up the pending accepts. With a maximum of 10 connections and a pending limit of 8, an
  // idle listener keeps 8 accepts open; with 5 clients connected it keeps 5, so the total never
  // passes 10.
  while (connected_.size() + unconnected_.size() < static_cast<size_t>(details_->GetMaxConnections()) &&
         unconnected_.size() < pendingAcceptLimit_) {
    Sizes s = ComputeSizes();
    auto c = ContextPortConnection::Create(this, s.sendLimit, s.receiveCount, s.receiveSize, secure_, connection_accepted);
    // Inserted before the accept begins, because Connected aborts a connection that it cannot find
    // in this set.
    unconnected_.insert(c);
    c->InitiateAccept(*acceptor_);
  }
}

void ServiceDriverContextPortTCP::StartConnect() {
  ServiceLife::Use use(Life());
  if (!use) return;
  Sizes s = ComputeSizes();
  auto c = ContextPortConnection::Create(this, s.sendLimit, s.receiveCount, s.receiveSize, secure_, connection_client);
  unconnected_.insert(c);
  if (resolved_.empty()) {
    ServiceDriver* self = this;
    auto details = details_;
    PostToSide([details, self] { details->OnConnectFailed("Failed creating connection.", self); });
    c->CloseClientSocketAbort();
    return;
  }
  c->InitiateConnect();
}

void ServiceDriverContextPortTCP::Connected(const std::shared_ptr<ContextPortConnection>& c) {
  auto it = unconnected_.find(c);
  if (it == unconnected_.end()) {
    Log("Connected error, not in unconnected list.");
    c->CloseClientSocketAbort();
    return;
  }
  // Erased before the checks below, so that a refused connection no longer takes up a place when
  // StartAccept counts.
  unconnected_.erase(it);
  if (!listener_ && !started_) {
    // Mend: a connect that completes after a stop is dropped. Taken in, it would come up on a
    // transport nothing stops any more (the service has stopped, or has moved to another
    // server's transport): the service would hear "connection established" and the messages
    // of a server it left, on a connection no stop closes.
    c->CloseClientSocketAbort();
    return;
  }
  if (listener_) {
    // Only programs of this user are served. The port is published for them, and every account
    // on this machine can reach loopback: served unchecked, any local account could drive the
    // trader's program through it (move its groups, act through the application server).
    tcp::endpoint local, remote;
    // Endpoints that cannot be read count as a refusal too. StartAccept then replaces the accept
    // that this connection used up.
    if (!c->Endpoints(local, remote) || !nbnet::PeerIsSameUser(remote, local)) {
      Log("Refused a connection from " + remote.address().to_string() + ":" + std::to_string(remote.port()) +
          ": not a program of this user");
      c->CloseClientSocketAbort();
      StartAccept();
      return;
    }
  }
  connected_.insert(c);
  if (listener_) {
    StartAccept();
    if (!notifyThroughService_ && started_ && up_) {
      ServiceLife::Use use(Life());
      if (use) details_->OnConnectionAdded(c.get());
    }
  } else {
    // A client is up only from here, whereas a listener is up as soon as it listens. A connect
    // that never completes is therefore not reported as a lost connection.
    up_ = 1;
    lastLogCategory_.clear();
    lastLogText_.clear();
  }
  // Reading starts once the connection is in connected_, since Send reaches only that set and a
  // reply to the first message would otherwise miss it.
  c->StartReading();
  c->SendProcessingSignal();
}

void ServiceDriverContextPortTCP::Stopped(const std::shared_ptr<ContextPortConnection>& c) {
  if (!connected_.erase(c)) unconnected_.erase(c);
  if (!listener_) {
    // Stored before the stop below, which hands the reason to the lost connection message and
    // empties it.
    if (!c->dropReason.empty()) dropReason_ = c->dropReason;
    StopOnHomeStrand();
  } else {
    if (!notifyThroughService_) {
      ServiceLife::Use use(Life());
      if (use) details_->OnConnectionRemoved(c.get());
    }
    StartAccept();
  }
}

void ServiceDriverContextPortTCP::StopOnHomeStrand() {
  // The exchange lets one caller see 1, so the loss is reported once even though an explicit stop
  // is followed by Stopped, which comes here again for a client.
  int wasUp = up_.exchange(0);
  if (started_) {
    started_ = 0;
    if (listener_) {
      boost::system::error_code ec;
      acceptor_->close(ec);
      if (ec) Log("Closing listener", ec);
    }
    // Connections are only asked to shut down here; they stay in connected_ until Stopped erases
    // them. The copy guards the loop against such an erase.
    auto copy = connected_;
    for (auto& c : copy) {
      if (c->Handler()) c->Handler()->shutdown();
      c->SendProcessingSignal();
    }
  }
  ServiceLife::Use use(wasUp ? Life() : nullptr);
  if (use) ReportConnectionLost(host_, dropReason_);
}

// Built on first use and then kept, so the connections of one transport share a key and
// certificate. SSL_VERIFY_NONE on the server side means that clients are not asked for a
// certificate.
ssl_context& ServiceDriverContextPortTCP::get_server_ctx() {
  if (!serverCtx_) {
    EvpKey key = EvpKey::Create();
    X509Cert cert = MakeSelfSignedCert(key, "US", "NY", "locality", "localhost");
    serverCtx_ = std::make_unique<ssl_context>(TLS_method(), TLS1_2_VERSION, kTlsOptions, SSL_VERIFY_NONE, &cert, &key);
    serverCtx_->set_verify_callback([this](ssl_context&, int ok, x509_store_ctx_view store) {
      return VerifyLog(ok, store);
    });
  }
  return *serverCtx_;
}

ssl_context& ServiceDriverContextPortTCP::get_client_ctx() {
  if (!clientCtx_) {
    clientCtx_ =
        std::make_unique<ssl_context>(TLS_method(), TLS1_2_VERSION, kTlsOptions, SSL_VERIFY_PEER, nullptr, nullptr);
    // The callback returns ok unchanged, so it logs without overriding the verdict that
    // SSL_VERIFY_PEER enforces.
    clientCtx_->set_verify_callback([this](ssl_context&, int ok, x509_store_ctx_view store) {
      return VerifyLog(ok, store);
    });
  }
  return *clientCtx_;
}

int ServiceDriverContextPortTCP::VerifyLog(int ok, const x509_store_ctx_view& store) {
  ServiceLife::Use use(Life());
  // Failures are logged even when the service has gone, as that path does not touch service_.
  // Successes are logged only while the service lives and traces to the log.
  if (ok && (!use || !service_->Impl()->traceToLog)) return ok;
  X509* cert = store.current_cert();
  std::string text = "SSL_CTX_Verify preverify_ok=" + std::to_string(ok) + " err=" + std::to_string(store.error()) +
                     "(" + std::string(VerifyErrorText(store)) + ") depth=" + std::to_string(store.depth()) +
                     " subject=" + SubjectText(cert) + " issuer=" + IssuerText(cert);
  Log(text, {}, true);
  return ok;
}

}  // namespace nbnet
