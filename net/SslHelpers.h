#pragma once
// OpenSSL helpers: error check and texts, keys, self-signed certificates.
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <string>
#include <string_view>

namespace nbnet {

// Logs and empties the thread's TLS error queue under "SSLCheck-" + name; never changes control flow.
void SslCheck(std::string_view name);
std::string SslErrorText();

class EvpKey {
 public:
  EvpKey() = default;
  explicit EvpKey(EVP_PKEY* k) : key_(k) {}
  EvpKey(EvpKey&& o) noexcept : key_(o.key_) { o.key_ = nullptr; }
  EvpKey& operator=(EvpKey&& o) noexcept;
  EvpKey(const EvpKey&) = delete;
  EvpKey& operator=(const EvpKey&) = delete;
  ~EvpKey();
  // A new RSA key of 2048 bits.
  static EvpKey Create();
  EVP_PKEY* get() const { return key_; }
  explicit operator bool() const { return key_ != nullptr; }

 private:
  EVP_PKEY* key_ = nullptr;
};

class X509Cert {
 public:
  X509Cert() = default;
  X509Cert(X509Cert&& o) noexcept : cert_(o.cert_) { o.cert_ = nullptr; }
  X509Cert& operator=(X509Cert&& o) noexcept;
  X509Cert(const X509Cert&) = delete;
  X509Cert& operator=(const X509Cert&) = delete;
  ~X509Cert();
  // Takes a reference of its own to cert.
  static X509Cert Load(X509* cert);
  X509* get() const { return cert_; }
  explicit operator bool() const { return cert_ != nullptr; }

 private:
  X509* cert_ = nullptr;
};

// Self-signed, serial 1, valid from now for 8 days, signed with SHA3-256. Empty on failure.
X509Cert MakeSelfSignedCert(const EvpKey& key, const std::string& country, const std::string& state,
                            const std::string& locality, const std::string& commonName);

std::string SubjectText(X509* cert);
std::string IssuerText(X509* cert);
// "where=.. ret=.." followed by the names of the set bits; state texts need the SSL object.
std::string SslInfoText(int where, int ret, const SSL* ssl = nullptr);

}  // namespace nbnet
