/*
 * Creates a self-signed root in the constructor and signs end certificates with its key in Issue,
 * all in memory. NewCert fills the fields both kinds share, then the caller sets the issuer and
 * adds extensions. Signing comes last because the signature covers all of these.
 */
#include "sim/peers/TestCertificateAuthority.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <stdexcept>

using nbnet::EvpKey;
using nbnet::X509Cert;

namespace nbsim {

namespace {

// Shared by every authority in the process and atomic, so certificates made on different threads
// still get distinct serial numbers.
std::atomic<long> g_serial{100};

// Takes ownership of bio. The text is copied before the free because data points into the BIO's
// own buffer.
std::string BioText(BIO* bio) {
  char* data = nullptr;
  long n = BIO_get_mem_data(bio, &data);
  std::string s(data ? data : "", n > 0 ? static_cast<size_t>(n) : 0);
  BIO_free(bio);
  return s;
}

void AddExt(X509* cert, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // Values such as "hash" and "keyid:always" are computed from the certificates given here, so the
  // subject's public key must already be set.
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
  if (!ext) throw std::runtime_error("bad extension " + value);
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

X509* NewCert(EVP_PKEY* key, const std::string& cn, long from, long to) {
  X509* x = X509_new();
  // The field counts from zero: 2 means X.509 version 3, the version that allows extensions.
  X509_set_version(x, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(x), g_serial++);
  // from and to are seconds relative to now, so -3600 starts the validity an hour ago and a
  // negative to gives an expired certificate.
  X509_gmtime_adj(X509_getm_notBefore(x), from);
  X509_gmtime_adj(X509_getm_notAfter(x), to);
  X509_set_pubkey(x, key);
  X509_NAME_add_entry_by_txt(X509_get_subject_name(x), "CN", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>(cn.c_str()), -1, -1, 0);
  return x;
}

}  // namespace

EvpKey MakeTestKey() { return EvpKey(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256")); }

std::string ToPem(X509* cert) {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, cert);
  return BioText(bio);
}

std::string ToPem(EVP_PKEY* key) {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
  return BioText(bio);
}

std::string IssuedCert::CertPem() const { return ToPem(cert.get()); }
std::string IssuedCert::KeyPem() const { return ToPem(key.get()); }

TestCertificateAuthority::TestCertificateAuthority(const std::string& name) : name_(name) {
  ca_.key = MakeTestKey();
  X509* x = NewCert(ca_.key.get(), name, -3600, 30L * 86400);
  X509_set_issuer_name(x, X509_get_subject_name(x));
  AddExt(x, x, NID_basic_constraints, "critical,CA:TRUE");
  AddExt(x, x, NID_key_usage, "critical,keyCertSign,cRLSign");
  // Issue depends on this identifier: its "keyid:always" extension is taken from the one in the
  // authority's certificate.
  AddExt(x, x, NID_subject_key_identifier, "hash");
  X509_sign(x, ca_.key.get(), EVP_sha256());
  ca_.cert = X509Cert::Load(x);
  X509_free(x);
}

IssuedCert TestCertificateAuthority::Issue(const CertRequest& r) const {
  IssuedCert out;
  out.key = MakeTestKey();
  X509* x = NewCert(out.key.get(), r.commonName, r.notBeforeSeconds, r.notAfterSeconds);
  X509_set_issuer_name(x, X509_get_subject_name(ca_.cert.get()));
  AddExt(x, ca_.cert.get(), NID_basic_constraints, "CA:FALSE");
  std::string san;
  for (auto& d : r.dnsNames) san += (san.empty() ? "" : ",") + ("DNS:" + d);
  for (auto& ip : r.ipAddresses) san += (san.empty() ? "" : ",") + ("IP:" + ip);
  if (!san.empty()) AddExt(x, ca_.cert.get(), NID_subject_alt_name, san);
  // With neither flag set no usage extension is added, which leaves the certificate's purpose
  // unrestricted.
  std::string eku;
  if (r.serverAuth) eku = "serverAuth";
  if (r.clientAuth) eku += eku.empty() ? "clientAuth" : ",clientAuth";
  if (!eku.empty()) AddExt(x, ca_.cert.get(), NID_ext_key_usage, eku);
  AddExt(x, ca_.cert.get(), NID_authority_key_identifier, "keyid:always");
  X509_sign(x, ca_.key.get(), EVP_sha256());
  out.cert = X509Cert::Load(x);
  X509_free(x);
  return out;
}

void TestCertificateAuthority::Trust(SSL_CTX* ctx) const {
  // The store takes its own reference, so the context may outlive this authority.
  X509_STORE_add_cert(SSL_CTX_get_cert_store(ctx), ca_.cert.get());
}

}  // namespace nbsim
