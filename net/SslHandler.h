#pragma once
// TLS over two memory buffers: ciphertext from the socket goes into the input
// BIO, ciphertext the SSL object writes is handed to the sender, clear text
// flows between the SSL object and the receiver.
#include <openssl/ssl.h>

#include <functional>
#include <optional>
#include <string>

#include "net/BufferReceiver.h"
#include "net/SslContext.h"

namespace nbnet {

class ssl_handler : public open_ssl_stream, public buffer_receiver {
 public:
  using info_callback = std::function<void(ssl_handler&, int where, int ret)>;

  // mode 0: server (accept), 1: client (connect); a client requires expectedHost in the server's certificate.
  ssl_handler(ssl_context& context, int mode, std::optional<std::string> expectedHost = std::nullopt);
  ~ssl_handler() override;
  ssl_handler(const ssl_handler&) = delete;
  ssl_handler& operator=(const ssl_handler&) = delete;

  size_t receive(std::span<const char> data) override;
  std::optional<std::span<char>> get_receive_buffer(size_t) override { return std::nullopt; }
  int shutdown() override;
  bool process(std::string_view& outgoing) override;

  size_t commit(std::span<const char> data) override { return receive(data); }
  std::optional<std::span<char>> get_buffer(size_t n) override { return get_receive_buffer(n); }

  void set_info_callback(info_callback cb) { info_ = std::move(cb); }
  SSL* native() const { return ssl_; }
  bool handshake_finished() const { return handshakeFinished_; }
  // The handshake or a record failed: the connection is reported closed in both directions.
  bool failed() const { return failed_; }

 private:
  static void InfoTrampoline(const SSL* ssl, int where, int ret);
  size_t ReadLittleClearText();
  void CheckShutdown();
  void NoteReadError(int);

  SSL* ssl_ = nullptr;
  BIO* in_ = nullptr;
  BIO* out_ = nullptr;
  info_callback info_;
  bool handshakeFinished_ = false;
  bool shutdownStarted_ = false;
  bool closeSentReported_ = false;
  bool closeReceivedReported_ = false;
  bool progressLatch_ = true;
  bool failed_ = false;
};

}  // namespace nbnet
