#include "net/SslContext.h"

namespace nbnet {

std::string_view VerifyErrorText(const x509_store_ctx_view& store) {
  const char* s = X509_verify_cert_error_string(store.error());
  SslCheck("X509_verify_cert_error_string");
  return s ? s : "";
}

int ssl_context::ContextIndex() {
  static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
  return index;
}

int ssl_context::HandlerIndex() {
  static const int index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
  return index;
}

ssl_context::ssl_context(const SSL_METHOD* method, int minVersion, uint64_t options, int verifyMode,
                         const X509Cert* cert, const EvpKey* key)
    : verifyMode_(verifyMode) {
  ctx_ = SSL_CTX_new(method);
  SslCheck("SSL_CTX_new");
  if (!ctx_) return;
  SSL_CTX_set_min_proto_version(ctx_, minVersion);
  SslCheck("SSL_CTX_set_min_proto_version");
  SSL_CTX_set_ex_data(ctx_, ContextIndex(), this);
  SslCheck("SSL_CTX_set_ex_data");
  SSL_CTX_set_mode(ctx_, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  SSL_CTX_set_options(ctx_, options);
  SslCheck("SSL_CTX_set_options");
  SSL_CTX_set_default_verify_paths(ctx_);
  SslCheck("SSL_CTX_set_default_verify_paths");
  SSL_CTX_set_verify(ctx_, verifyMode_, &ssl_context::VerifyTrampoline);
  SslCheck("SSL_CTX_set_verify");
  if ((cert && *cert) || (key && *key)) {
    SSL_CTX_set_dh_auto(ctx_, 1);
    SslCheck("SSL_CTX_set_dh_auto");
    if (cert && *cert) {
      SSL_CTX_use_certificate(ctx_, cert->get());
      SslCheck("SSL_CTX_use_certificate");
    }
    if (key && *key) {
      SSL_CTX_use_PrivateKey(ctx_, key->get());
      SslCheck("SSL_CTX_use_PrivateKey");
    }
  }
}

ssl_context::~ssl_context() { SSL_CTX_free(ctx_); }

void ssl_context::set_verify_callback(verify_callback cb) {
  callback_ = std::move(cb);
  if (!ctx_) return;
  SSL_CTX_set_verify(ctx_, verifyMode_, &ssl_context::VerifyTrampoline);
  SslCheck("SSL_CTX_set_verify");
}

int ssl_context::VerifyTrampoline(int preverify, X509_STORE_CTX* store) {
  auto* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
  SslCheck("X509_STORE_CTX_get_ex_data");
  if (!ssl) return preverify;
  SSL_CTX* ctx = SSL_get_SSL_CTX(ssl);
  SslCheck("SSL_get_SSL_CTX");
  auto* self = ctx ? static_cast<ssl_context*>(SSL_CTX_get_ex_data(ctx, ContextIndex())) : nullptr;
  SslCheck("SSL_CTX_get_ex_data");
  if (!self || !self->callback_) return preverify;
  return self->callback_(*self, preverify, x509_store_ctx_view(store));
}

}  // namespace nbnet
