#include "net/ServiceDriverTCPSSL.h"

#include <openssl/err.h>

#include <algorithm>
#include <cstring>

#include "net/Service.h"
#include "net/SocketErrors.h"
#include "platform/core/Clock.h"

namespace nbnet {

ServiceDriverTCPSSL::ServiceDriverTCPSSL(Service* service, const std::shared_ptr<ServiceDetails>& details,
                                         std::string_view host, uint16_t port)
    : ServiceDriverTCP(service, details, host, port) {
  minReadRoom_ = 10;  // at least 11 bytes free, one of them kept
}

ServiceDriverTCPSSL::~ServiceDriverTCPSSL() { handler_.reset(); }

int ServiceDriverTCPSSL::ClientCertCallback(SSL* ssl, X509** cert, EVP_PKEY** key) {
  auto* self = static_cast<ServiceDriverTCPSSL*>(SSL_get_app_data(ssl));
  if (!self) return 0;
  self->store_.Load(ClientCertificateStore::DefaultFolder());
  const ClientCertificateStore::Entry* e = self->store_.Find(SSL_get_client_CA_list(ssl));
  if (!e) return 0;  // go on without a certificate
  X509_up_ref(e->cert.get());
  EVP_PKEY_up_ref(e->key.get());
  *cert = e->cert.get();
  *key = e->key.get();
  return 1;
}

void ServiceDriverTCPSSL::ScheduleReceiveRound() {
  Post(
      [this] {
        ReceiveTask();
        ScheduleReceiveRound();
      },
      kReceiveRound);
}

void ServiceDriverTCPSSL::OnSocketConnected() {
  if (!roundsStarted_) {
    roundsStarted_ = true;
    ScheduleReceiveRound();
  }
  if (!context_) {
    // TLS 1.2 at the least, with the library's default suites: newer versions and
    // forward-secret key exchange stay open, the safe form of a 1.2, RSA-exchange-only client.
    context_ = std::make_unique<ssl_context>(TLS_client_method(), TLS1_2_VERSION, kTlsOptions, SSL_VERIFY_PEER,
                                             nullptr, nullptr);
    if (*context_) SSL_CTX_set_client_cert_cb(context_->native(), &ServiceDriverTCPSSL::ClientCertCallback);
  }
  plain_.clear();
  cipherOut_.clear();
  clear_.clear();
  secureReady_ = false;
  peerClosed_ = false;
  handler_ = std::make_unique<ssl_handler>(*context_, 1, host_);
  if (!handler_->native()) {
    AbortConnection();
    PostConnectFailed("Secure connection could not be established");
    return;
  }
  SSL_set_app_data(handler_->native(), this);
  handler_->connection = this;
  handler_->sender = &cipherSink_;
  handler_->receiver = &clearSink_;
  if (!Pump()) return;
}

void ServiceDriverTCPSSL::on_connected() {
  secureReady_ = true;
  ReportConnected();
  if (!plain_.empty()) ScheduleSend();
}

void ServiceDriverTCPSSL::on_close_notify_received() { peerClosed_ = true; }

bool ServiceDriverTCPSSL::Pump() {
  if (!handler_) return false;
  // Each pass moves at least one record or ends; the bound only guards against a stuck handler.
  for (int i = 0; i < 100000; ++i) {
    std::string_view none;
    if (!handler_->process(none)) break;
  }
  return MoveOutput(true);
}

bool ServiceDriverTCPSSL::MoveOutput(bool scheduleSend) {
  if (!cipherOut_.empty()) {
    sendQueue_ += cipherOut_;
    cipherOut_.clear();
    if (scheduleSend) ScheduleSend();
  }
  if (handler_->failed() && !secureReady_) {
    // A handshake that fails (certificate chain, host name, protocol) fails the connection.
    std::string reason = "Secure connection could not be established";
    bool flushed = sendQueue_.size() == sendOffset_;
    if (!flushed) socket_->Send(sendQueue_.data() + sendOffset_, sendQueue_.size() - sendOffset_);  // the alert
    AbortConnection();
    PostConnectFailed(reason);
    return false;
  }
  // Decrypted text moves into the receive buffer only as far as there is room.
  if (!clear_.empty()) {
    size_t n = std::min(clear_.size(), framer_.Room());
    if (n) {
      std::memcpy(framer_.WritePtr(), clear_.data(), n);
      framer_.Commit(n);
      clear_.erase(0, n);
    }
    // Cut what arrived; a rest that did not fit follows once the buffer has room.
    if (!clear_.empty()) receivePending_ = true;
    ScheduleReceive();
  }
  return true;
}

void ServiceDriverTCPSSL::EncryptRecord() {
  std::string_view record(plain_.data(), std::min(plain_.size(), kRecordPlain));
  const size_t offered = record.size();
  handler_->process(record);
  plain_.erase(0, offered - record.size());
  MoveOutput(false);
}

void ServiceDriverTCPSSL::SendTask() {
  if (!connected_ || !handler_) return;
  ServiceLife::Use use(Life());
  if (!use) return;
  service_->LastActivity() = plat::UtcNowTicks();
  // Encrypted bytes left from an earlier round go first; otherwise one record is encrypted.
  if (QueuedBytes() == 0) {
    if (!secureReady_ || plain_.empty()) return;
    EncryptRecord();
    if (!connected_ || !handler_) return;
  }
  if (!WriteQueue() || !connected_) return;  // the send notification resumes the rest
  // One record per round: the strand is let go between the records of a long queue.
  if (!receivePending_ && secureReady_ && !plain_.empty()) ScheduleSend();
}

void ServiceDriverTCPSSL::QueueHeldForClose() {
  if (!handler_ || !secureReady_) return;
  while (!plain_.empty()) {
    const size_t before = plain_.size();
    EncryptRecord();
    if (!handler_ || plain_.size() == before) break;
  }
}

bool ServiceDriverTCPSSL::ReadSocket() {
  // Read no more ciphertext than the receive buffer can take as clear text.
  size_t room = framer_.Room();
  if (room == 0 || !clear_.empty()) return Pump();
  std::string cipher(std::min<size_t>(room, 65536), '\0');
  int n = socket_->Receive(cipher.data(), cipher.size());
  if (n < 1) return n < 0 && socket_->LastError() == nbnet::kWouldBlock;
  handler_->receive(std::span<const char>(cipher.data(), static_cast<size_t>(n)));
  if (!Pump()) return true;  // aborted and reported as a failed connect
  if (peerClosed_) return false;
  return true;
}

void ServiceDriverTCPSSL::QueueOutgoing(const std::string& bytes) {
  plain_ += bytes;
  // Encrypted in the send rounds; sending waits while a receive is pending (the receive
  // round schedules it when done) and until the handshake is complete.
  if (secureReady_ && !receivePending_) ScheduleSend();
}

void ServiceDriverTCPSSL::OnSocketClosed() {
  handler_.reset();
  secureReady_ = false;
  plain_.clear();
  cipherOut_.clear();
  clear_.clear();
  ERR_clear_error();
}

}  // namespace nbnet
