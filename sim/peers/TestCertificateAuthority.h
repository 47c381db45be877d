#pragma once
// A certificate authority made at run time for tests and the simulated servers:
// issues server and client certificates (good, wrong host, expired) and writes PEM files.
#include <openssl/ssl.h>

#include <string>
#include <vector>

#include "net/SslHelpers.h"

namespace nbsim {

struct IssuedCert {
  nbnet::EvpKey key;
  nbnet::X509Cert cert;
  std::string CertPem() const;
  std::string KeyPem() const;
};

struct CertRequest {
  std::string commonName = "localhost";
  std::vector<std::string> dnsNames{"localhost"};
  std::vector<std::string> ipAddresses{"127.0.0.1"};
  bool serverAuth = true;
  bool clientAuth = false;
  long notBeforeSeconds = -60;   // relative to now
  long notAfterSeconds = 86400;  // relative to now
};

class TestCertificateAuthority {
 public:
  explicit TestCertificateAuthority(const std::string& name = "Nimbrel Test CA");

  IssuedCert Issue(const CertRequest& request) const;
  X509* Cert() const { return ca_.cert.get(); }
  std::string CertPem() const { return ca_.CertPem(); }
  std::string Name() const { return name_; }
  // Adds this authority to the trusted roots of a TLS context.
  void Trust(SSL_CTX* ctx) const;

 private:
  std::string name_;
  IssuedCert ca_;
};

// A fast EC key (P-256) for test certificates.
nbnet::EvpKey MakeTestKey();
std::string ToPem(X509* cert);
std::string ToPem(EVP_PKEY* key);

}  // namespace nbsim
