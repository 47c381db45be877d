#pragma once
// The user's client certificates: PEM files (certificate chain and private key) and
// PKCS#12 files in one folder. Files others may read are skipped: they hold keys.
#include <openssl/ssl.h>

#include <string>
#include <vector>

#include "net/SslHelpers.h"

namespace nbnet {

class ClientCertificateStore {
 public:
  struct Entry {
    std::string file;
    X509Cert cert;
    EvpKey key;
  };

  // Loads every usable certificate with its key from folder (missing folder: none).
  void Load(const std::string& folder);
  const std::vector<Entry>& Entries() const { return entries_; }
  // The first certificate issued by one of the issuers and valid for client authentication.
  const Entry* Find(const STACK_OF(X509_NAME) * issuers) const;

  // The folder of the user's certificates: the data folder's "certs".
  static std::string DefaultFolder();

 private:
  std::vector<Entry> entries_;
};

}  // namespace nbnet
