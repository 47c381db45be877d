#pragma once
// TLS context wrapper: one SSL_CTX with an optional verification callback.
#include <openssl/ssl.h>

#include <cstdint>
#include <functional>
#include <string_view>

#include "net/SslHelpers.h"

namespace nbnet {

// View of the store context handed to the verification callback.
class x509_store_ctx_view {
 public:
  explicit x509_store_ctx_view(X509_STORE_CTX* ctx) : ctx_(ctx) {}
  X509_STORE_CTX* get() const { return ctx_; }
  int error() const { return X509_STORE_CTX_get_error(ctx_); }
  int depth() const { return X509_STORE_CTX_get_error_depth(ctx_); }
  X509* current_cert() const { return X509_STORE_CTX_get_current_cert(ctx_); }

 private:
  X509_STORE_CTX* ctx_;
};

std::string_view VerifyErrorText(const x509_store_ctx_view& store);

// The options every context of the program sets.
inline constexpr uint64_t kTlsOptions = 0x80000850;

class ssl_context {
 public:
  using verify_callback = std::function<int(ssl_context&, int preverify, x509_store_ctx_view store)>;

  ssl_context(const SSL_METHOD* method, int minVersion, uint64_t options, int verifyMode, const X509Cert* cert,
              const EvpKey* key);
  ~ssl_context();
  ssl_context(const ssl_context&) = delete;
  ssl_context& operator=(const ssl_context&) = delete;

  void set_verify_callback(verify_callback cb);
  SSL_CTX* native() const { return ctx_; }
  explicit operator bool() const { return ctx_ != nullptr; }

  // Process-wide ex-data indexes: the wrapper on each SSL_CTX, the handler on each SSL.
  static int ContextIndex();
  static int HandlerIndex();

 private:
  static int VerifyTrampoline(int preverify, X509_STORE_CTX* store);

  SSL_CTX* ctx_ = nullptr;
  int verifyMode_;
  verify_callback callback_;
};

}  // namespace nbnet
