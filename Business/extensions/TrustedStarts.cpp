#include "Business/extensions/TrustedStarts.h"

#include <openssl/evp.h>

#include <fstream>
#include <memory>

#include "platform/core/RegistryStore.h"

std::optional<std::string> TrustedStarts::FileSha256(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) return std::nullopt;
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
    if (EVP_DigestUpdate(ctx.get(), buffer, static_cast<size_t>(in.gcount())) != 1) return std::nullopt;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1) return std::nullopt;
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 15];
  }
  return hex;
}

bool TrustedStarts::Remember(const std::string& path) {
  std::optional<std::string> sha = FileSha256(path);
  return sha && store_.SetString(kKey, path, *sha);
}

std::optional<std::string> TrustedStarts::RefusalFor(const std::string& path) const {
  std::optional<std::string> kept = store_.GetString(kKey, path);
  if (!kept) return "it was never started by hand on this machine";
  std::optional<std::string> now = FileSha256(path);
  if (!now || *now != *kept) return "the file changed since it was last started by hand";
  return std::nullopt;
}
