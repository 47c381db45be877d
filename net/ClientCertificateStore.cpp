#include "net/ClientCertificateStore.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "net/NetEnvironment.h"
#include "net/NetLog.h"

namespace nbnet {

namespace {

bool PrivateToUser(const std::filesystem::path& p) {
  struct stat st{};
  if (::stat(p.c_str(), &st) != 0) return false;
  return (st.st_mode & 077) == 0;
}

}  // namespace

std::string ClientCertificateStore::DefaultFolder() { return nbnet::Net().dataFolder + "/certs"; }

void ClientCertificateStore::Load(const std::string& folder) {
  entries_.clear();
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (auto& e : std::filesystem::directory_iterator(folder, ec))
    if (e.is_regular_file(ec)) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (auto& path : files) {
    std::string ext = path.extension().string();
    bool pem = ext == ".pem", p12 = ext == ".p12" || ext == ".pfx";
    if (!pem && !p12) continue;
    if (!PrivateToUser(path)) {
      nbnet::NetLog("ClientCert", "skipping " + path.filename().string() + ": readable by others (mode must be 0600)");
      continue;
    }
    Entry entry;
    entry.file = path.string();
    BIO* bio = BIO_new_file(path.c_str(), "rb");
    if (!bio) continue;
    if (pem) {
      X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
      BIO_reset(bio);
      EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
      entry.cert = X509Cert::Load(cert);
      X509_free(cert);
      entry.key = EvpKey(key);
    } else {
      PKCS12* p = d2i_PKCS12_bio(bio, nullptr);
      X509* cert = nullptr;
      EVP_PKEY* key = nullptr;
      if (p && (PKCS12_parse(p, "", &key, &cert, nullptr) == 1 || PKCS12_parse(p, nullptr, &key, &cert, nullptr) == 1)) {
        entry.cert = X509Cert::Load(cert);
        X509_free(cert);
        entry.key = EvpKey(key);
      }
      PKCS12_free(p);
    }
    BIO_free(bio);
    ERR_clear_error();
    if (entry.cert && entry.key) entries_.push_back(std::move(entry));
  }
}

const ClientCertificateStore::Entry* ClientCertificateStore::Find(const STACK_OF(X509_NAME) * issuers) const {
  for (auto& e : entries_) {
    if (X509_check_purpose(e.cert.get(), X509_PURPOSE_SSL_CLIENT, 0) != 1) continue;
    if (!issuers) return &e;
    X509_NAME* issuer = X509_get_issuer_name(e.cert.get());
    for (int i = 0; i < sk_X509_NAME_num(issuers); ++i)
      if (X509_NAME_cmp(sk_X509_NAME_value(issuers, i), issuer) == 0) return &e;
  }
  return nullptr;
}

}  // namespace nbnet
