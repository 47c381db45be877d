#include "net/SslHelpers.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>

#include "net/NetLog.h"

namespace nbnet {

void SslCheck(std::string_view name) {
  if (ERR_peek_error() == 0) return;
  std::string category = "SSLCheck-";
  category += name;
  nbnet::NetLog(category, SslErrorText(), true);
}

std::string SslErrorText() {
  BIO* bio = BIO_new(BIO_s_mem());
  if (!bio) {
    ERR_clear_error();
    return {};
  }
  ERR_print_errors(bio);
  char* data = nullptr;
  long n = BIO_get_mem_data(bio, &data);
  std::string out(data ? data : "", n > 0 ? static_cast<size_t>(n) : 0);
  BIO_free(bio);
  return out;
}

EvpKey& EvpKey::operator=(EvpKey&& o) noexcept {
  if (this != &o) {
    EVP_PKEY_free(key_);
    key_ = o.key_;
    o.key_ = nullptr;
  }
  return *this;
}

EvpKey::~EvpKey() { EVP_PKEY_free(key_); }

EvpKey EvpKey::Create() {
  EVP_PKEY* k = EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(2048));
  SslCheck("evp_key create");
  return EvpKey(k);
}

X509Cert& X509Cert::operator=(X509Cert&& o) noexcept {
  if (this != &o) {
    X509_free(cert_);
    cert_ = o.cert_;
    o.cert_ = nullptr;
  }
  return *this;
}

X509Cert::~X509Cert() { X509_free(cert_); }

X509Cert X509Cert::Load(X509* cert) {
  X509Cert c;
  if (cert && X509_up_ref(cert) == 1) c.cert_ = cert;
  return c;
}

X509Cert MakeSelfSignedCert(const EvpKey& key, const std::string& country, const std::string& state,
                            const std::string& locality, const std::string& commonName) {
  X509* x = X509_new();
  SslCheck("X509_new");
  if (!x) return {};
  ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
  SslCheck("ASN1_INTEGER_set");
  X509_gmtime_adj(X509_getm_notBefore(x), 0);
  SslCheck("X509_gmtime_adj");
  X509_gmtime_adj(X509_getm_notAfter(x), 691200);
  SslCheck("X509_gmtime_adj");
  X509_set_pubkey(x, key.get());
  SslCheck("X509_set_pubkey");
  X509_NAME* name = X509_get_subject_name(x);
  const std::pair<const char*, const std::string*> entries[] = {
      {"C", &country}, {"ST", &state}, {"L", &locality}, {"CN", &commonName}};
  for (auto& [field, value] : entries) {
    X509_NAME_add_entry_by_txt(name, field, MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(value->c_str()),
                               -1, -1, 0);
    SslCheck("X509_NAME_add_entry_by_txt");
  }
  X509_set_issuer_name(x, name);
  SslCheck("X509_set_issuer_name");
  if (X509_sign(x, key.get(), EVP_sha3_256()) == 0) {
    SslCheck("X509_sign");
    X509_free(x);
    SslCheck("X509_free");
    return {};
  }
  X509Cert cert = X509Cert::Load(x);
  X509_free(x);  // Load took its own reference
  return cert;
}

namespace {

std::string NameText(X509_NAME* name) {
  BIO* bio = BIO_new(BIO_s_mem());
  if (!bio) return {};
  X509_NAME_print_ex(bio, name, 0, 0x82031B);
  SslCheck("X509_NAME_print_ex");
  char* data = nullptr;
  long n = BIO_get_mem_data(bio, &data);
  SslCheck("BIO_get_mem_data");
  std::string out(data ? data : "", n > 0 ? static_cast<size_t>(n) : 0);
  BIO_reset(bio);
  SslCheck("BIO_reset");
  BIO_free(bio);
  return out;
}

}  // namespace

std::string SubjectText(X509* cert) { return cert ? NameText(X509_get_subject_name(cert)) : std::string(); }
std::string IssuerText(X509* cert) { return cert ? NameText(X509_get_issuer_name(cert)) : std::string(); }

std::string SslInfoText(int where, int ret, const SSL* ssl) {
  std::string out = "where=" + std::to_string(where) + " ret=" + std::to_string(ret);
  auto state = [&] { return std::string(ssl ? SSL_state_string_long(ssl) : ""); };
  if (where & SSL_CB_ALERT)
    out += std::string(" ALERT(") + SSL_alert_type_string_long(ret) + ", " + SSL_alert_desc_string_long(ret) + ")";
  if (where & SSL_ST_ACCEPT) out += " ACCEPT";
  if (where & SSL_ST_CONNECT) out += " CONNECT";
  if (where & SSL_CB_HANDSHAKE_START) out += " HANDSHAKE_START";
  if (where & SSL_CB_LOOP) out += " LOOP(" + state() + ")";
  if (where & SSL_CB_EXIT) out += " EXIT(" + state() + ")";
  if (where & SSL_CB_READ) out += " READ";
  if (where & SSL_CB_WRITE) out += " WRITE";
  return out;
}

}  // namespace nbnet
