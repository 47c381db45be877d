#include "net/SslHandler.h"

#include <openssl/bio.h>
#include <openssl/err.h>

namespace nbnet {

ssl_handler::ssl_handler(ssl_context& context, int mode, std::optional<std::string> expectedHost) {
  SslCheck("ssl_handler create");
  if (!context) return;
  ssl_ = SSL_new(context.native());
  SslCheck("SSL_new");
  if (!ssl_) return;
  if (mode == 1) {
    SSL_set_connect_state(ssl_);
    SslCheck("SSL_set_connect_state");
    if (expectedHost) {
      // An address text is checked against the certificate's IP entries, a name against its DNS names.
      if (!SSL_set1_host(ssl_, expectedHost->c_str())) {
        // set1_host refuses literal addresses on some builds; fall back to the IP check.
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_), expectedHost->c_str());
      }
      SslCheck("SSL_set1_host");
    }
  } else {
    SSL_set_accept_state(ssl_);
    SslCheck("SSL_set_accept_state");
    SSL_set_dh_auto(ssl_, 1);
    SslCheck("SSL_set_dh_auto");
  }
  SSL_set_ex_data(ssl_, ssl_context::HandlerIndex(), this);
  SslCheck("SSL_set_ex_data");
  SSL_set_info_callback(ssl_, &ssl_handler::InfoTrampoline);
  SslCheck("SSL_set_info_callback");
  in_ = BIO_new(BIO_s_mem());
  SslCheck("BIO_new input");
  out_ = BIO_new(BIO_s_mem());
  SslCheck("BIO_new output");
  if (!in_ || !out_) {
    if (in_) BIO_free(in_), SslCheck("BIO_free input");
    if (out_) BIO_free(out_), SslCheck("BIO_free output");
    in_ = out_ = nullptr;
    SSL_free(ssl_);
    SslCheck("SSL_free input_output");
    ssl_ = nullptr;
    return;
  }
  SSL_set0_rbio(ssl_, in_);
  SslCheck("SSL_set0_rbio");
  SSL_set0_wbio(ssl_, out_);
  SslCheck("SSL_set0_wbio");
}

ssl_handler::~ssl_handler() {
  if (ssl_) SSL_free(ssl_);  // frees both BIOs
  ERR_clear_error();
}

void ssl_handler::InfoTrampoline(const SSL* ssl, int where, int ret) {
  auto* self = static_cast<ssl_handler*>(SSL_get_ex_data(ssl, ssl_context::HandlerIndex()));
  SslCheck("SSL_get_ex_data");
  if (self && self->info_) self->info_(*self, where, ret);
}

void ssl_handler::CheckShutdown() {
  int st = SSL_get_shutdown(ssl_);
  SslCheck("SSL_get_shutdown");
  if ((st & SSL_SENT_SHUTDOWN) && !closeSentReported_) {
    closeSentReported_ = true;
    if (connection) connection->on_close_notify_sent();
  }
  if ((st & SSL_RECEIVED_SHUTDOWN) && !closeReceivedReported_) {
    closeReceivedReported_ = true;
    if (connection) connection->on_close_notify_received();
  }
}

size_t ssl_handler::ReadLittleClearText() {
  char buf[64];
  size_t n = 0;
  if (SSL_read_ex(ssl_, buf, sizeof buf, &n) != 1) {
    n = 0;
    NoteReadError(0);
  }
  SslCheck("SSL_read_ex");
  CheckShutdown();
  if (n && receiver) receiver->put(std::span<const char>(buf, n));
  return n;
}

size_t ssl_handler::receive(std::span<const char> data) {
  if (data.empty() || !ssl_) return 0;
  size_t written = 0;
  BIO_write_ex(in_, data.data(), data.size(), &written);
  SslCheck("BIO_write_ex ciphertext");
  ReadLittleClearText();
  CheckShutdown();
  return written;
}

void ssl_handler::NoteReadError(int) {
  int e = SSL_get_error(ssl_, 0);
  if (e == SSL_ERROR_SSL) failed_ = true;
}

int ssl_handler::shutdown() {
  if (!ssl_) return 0;
  int r = SSL_shutdown(ssl_);
  SslCheck("SSL_shutdown");
  shutdownStarted_ = true;
  CheckShutdown();
  return r;
}

bool ssl_handler::process(std::string_view& outgoing) {
  if (!connection || !receiver || !sender || !ssl_) return false;
  bool moved = false;
  if (!handshakeFinished_) {
    if (SSL_is_init_finished(ssl_)) {
      handshakeFinished_ = true;
      connection->on_connected();
    } else if (!failed_) {
      int r = SSL_do_handshake(ssl_);
      if (r <= 0) {
        int e = SSL_get_error(ssl_, r);
        if (e == SSL_ERROR_SSL || e == SSL_ERROR_SYSCALL) failed_ = true;
      }
      SslCheck("SSL_do_handshake");
      if (SSL_is_init_finished(ssl_)) {
        handshakeFinished_ = true;
        connection->on_connected();
        moved = true;
      }
    }
  }
  if (!shutdownStarted_ && !outgoing.empty()) {
    size_t n = 0;
    if (SSL_write_ex(ssl_, outgoing.data(), outgoing.size(), &n) != 1) n = 0;
    SslCheck("SSL_write_ex");
    CheckShutdown();
    if (n) {
      outgoing.remove_prefix(n);
      moved = true;
    }
  }
  int pending = BIO_pending(out_);
  SslCheck("BIO_pending cleartext");
  if (pending >= 1) {
    size_t taken = sender->fill(
        [this](std::span<char> s) {
          size_t n = 0;
          if (BIO_read_ex(out_, s.data(), s.size(), &n) != 1) n = 0;
          SslCheck("BIO_read_ex ciphertext");
          CheckShutdown();
          return n;
        },
        static_cast<size_t>(pending));
    if (taken) moved = true;
  }
  int clear = SSL_pending(ssl_);
  SslCheck("SSL_pending cleartext");
  if (clear < 1) {
    if (ReadLittleClearText()) moved = true;
  } else {
    size_t taken = receiver->fill(
        [this](std::span<char> s) {
          size_t n = 0;
          if (SSL_read_ex(ssl_, s.data(), s.size(), &n) != 1) n = 0;
          SslCheck("SSL_read_ex");
          CheckShutdown();
          return n;
        },
        static_cast<size_t>(clear));
    if (taken) moved = true;
  }
  // Mend: a failed handshake or a broken record ends the connection once the alert is out;
  // left open, neither side would send again and the connection would hang until a stop.
  if (failed_ && BIO_pending(out_) == 0) {
    if (!closeSentReported_) {
      closeSentReported_ = true;
      connection->on_close_notify_sent();
      moved = true;
    }
    if (!closeReceivedReported_) {
      closeReceivedReported_ = true;
      connection->on_close_notify_received();
      moved = true;
    }
  }
  if (moved) {
    progressLatch_ = true;
    return true;
  }
  if (progressLatch_) {
    progressLatch_ = false;
    return true;
  }
  return false;
}

}  // namespace nbnet
