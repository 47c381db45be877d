#pragma once
// TLS client transport of the window-thread network mode: the server's chain and
// host name are verified; a client certificate from the user's store is offered
// when the server asks for one it accepts.
#include <memory>
#include <string>

#include "net/BufferReceiver.h"
#include "net/ClientCertificateStore.h"
#include "net/ServiceDriverTCP.h"
#include "net/SslHandler.h"

namespace nbnet {

class ServiceDriverTCPSSL : public ServiceDriverTCP, private open_ssl_connection {
 public:
  ServiceDriverTCPSSL(Service* service, const std::shared_ptr<ServiceDetails>& details, std::string_view host,
                      uint16_t port);
  ~ServiceDriverTCPSSL() override;

  bool IsSecure() override { return true; }
  bool IsSecureReady() const { return secureReady_; }
  // Bytes sent but not yet encrypted.
  size_t PlainBytes() const { return plain_.size(); }

 protected:
  void OnSocketConnected() override;
  bool ReadSocket() override;
  void QueueOutgoing(const std::string& bytes) override;
  void OnSocketClosed() override;
  bool HasOutgoing() const override { return QueuedBytes() > 0 || !plain_.empty(); }
  void QueueHeldForClose() override;
  void SendTask() override;

 private:
  static constexpr int64_t kReceiveRound = 10'000'000;  // 1 s
  // The most clear text one record carries.
  static constexpr size_t kRecordPlain = 16384;
  // The receive step, run every second as long as the transport lives.
  void ScheduleReceiveRound();

  // Appends to a string, lending its tail so whole records are read in one call.
  struct Sink : buffer_receiver {
    std::string* target;
    size_t lent = 0;
    explicit Sink(std::string* t) : target(t) {}
    std::optional<std::span<char>> get_buffer(size_t n) override {
      target->resize(target->size() + n);
      lent = n;
      return std::span<char>(target->data() + target->size() - n, n);
    }
    size_t commit(std::span<const char> s) override {
      if (lent && s.data() == target->data() + target->size() - lent) {
        lent = 0;
        return s.size();
      }
      lent = 0;
      target->append(s.data(), s.size());
      return s.size();
    }
  };

  void on_connected() override;
  void on_close_notify_sent() override {}
  void on_close_notify_received() override;
  // Runs the handler until it has nothing more to do, then moves its output on.
  bool Pump();
  // Moves the handler's output on: ciphertext to the send queue (scheduling a send round
  // when asked), decrypted text into the receive buffer. False: the handshake failed.
  bool MoveOutput(bool scheduleSend);
  // Encrypts the first record's worth of the plain queue into the send queue.
  void EncryptRecord();
  static int ClientCertCallback(SSL* ssl, X509** cert, EVP_PKEY** key);

  std::unique_ptr<ssl_context> context_;
  std::unique_ptr<ssl_handler> handler_;
  ClientCertificateStore store_;
  std::string plain_;      // serialised, not yet encrypted
  std::string cipherOut_;  // encrypted, not yet queued for the socket
  std::string clear_;      // decrypted, not yet in the receive buffer
  Sink cipherSink_{&cipherOut_};
  Sink clearSink_{&clear_};
  bool secureReady_ = false;
  bool peerClosed_ = false;
  bool roundsStarted_ = false;
};

}  // namespace nbnet
