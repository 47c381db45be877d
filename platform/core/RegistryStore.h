#pragma once
// Per-user registry in place of the Windows registry: typed values (32-bit, 64-bit, string,
// binary) under backslash-separated key paths, kept in one file under
// $XDG_CONFIG_HOME/Nimbrel/ (mode 0600, every write an atomic rename). Key paths are
// compared without regard to ASCII case, as on Windows. Thread-safe; stores of several
// processes on one file see each other's writes (a changed file is read again, and writers
// take turns through a lock file beside it).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace plat {

class RegistryStore {
 public:
  // The process-wide store of the current user (created on first use).
  static RegistryStore& User();
  // A store kept in the given file (tests, or a non-default location).
  explicit RegistryStore(std::filesystem::path file);
  // A file larger than this (16 MiB, thousands of times what the program writes) is damaged.
  static constexpr size_t kMaxFileBytes = size_t{16} << 20;
  ~RegistryStore();
  RegistryStore(const RegistryStore&) = delete;
  RegistryStore& operator=(const RegistryStore&) = delete;

  std::optional<uint32_t> GetDword(const std::string& key, const std::string& name) const;
  std::optional<uint64_t> GetQword(const std::string& key, const std::string& name) const;
  std::optional<std::string> GetString(const std::string& key, const std::string& name) const;
  std::optional<std::vector<uint8_t>> GetBinary(const std::string& key, const std::string& name) const;

  // Each write reaches the file before it returns; false when the file cannot be written
  // (the value is then not kept either).
  bool SetDword(const std::string& key, const std::string& name, uint32_t value);
  bool SetQword(const std::string& key, const std::string& name, uint64_t value);
  bool SetString(const std::string& key, const std::string& name, const std::string& value);
  bool SetBinary(const std::string& key, const std::string& name, const std::vector<uint8_t>& value);

  bool DeleteValue(const std::string& key, const std::string& name);
  // Deletes the key with its values and subkeys.
  bool DeleteKey(const std::string& key);
  bool KeyExists(const std::string& key) const;
  std::vector<std::string> SubKeys(const std::string& key) const;
  std::vector<std::string> ValueNames(const std::string& key) const;

  const std::filesystem::path& File() const { return file_; }
  // Why the file could not be loaded (empty when it loaded or did not exist yet). A damaged
  // file is moved aside (".corrupt-<time>" beside it) and the store starts empty; when it
  // cannot be moved aside the store refuses every write rather than overwrite it.
  std::string LoadError() const;

 private:
  struct Data;
  bool Write(const std::function<bool(Data&)>& change);
  void Load() const;
  void Report() const;
  std::filesystem::path file_;
  mutable std::mutex mutex_;
  Data* data_;
  mutable bool readOnly_ = false;
};

}  // namespace plat
