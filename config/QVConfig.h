#pragma once
// The configuration root of one account: the top of its settings tree, the registry of its
// values, the changed set batched into change notices, and the update path to the
// configuration server with its table of rows that could not be sent yet.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "config/ConfigValue.h"

// What the root needs of the configuration server's service.
class ConfigServiceLink {
 public:
  virtual ~ConfigServiceLink() = default;
  virtual bool IsReady() const = 0;
  virtual void PostUpdate(const std::string& ownerId, const ConfigRow& row) = 0;                 // 803
  virtual void PostDelete(const std::string& ownerId, const KeyPath& keyPath) = 0;              // 804
  virtual void PostMassiveUpdate(const std::string& ownerId, const ConfigRows& rows) = 0;       // 830
};

class QVConfig : public QVConfigParent {
 public:
  // A configuration created as current becomes QVConfig::current until it is destroyed.
  QVConfig(std::string ownerId, bool makeCurrent);
  virtual ~QVConfig();
  QVConfig(const QVConfig&) = delete;
  QVConfig& operator=(const QVConfig&) = delete;

  // The logged-in trader's configuration; null when there is none.
  static QVConfig* current;

  // QVConfigParent: the root has no parent and no key of its own.
  QVConfigParent* GetParent() const override { return nullptr; }
  QVConfig* GetConfig() override { return this; }
  const std::string& GetKey() const override { return noKey_; }
  void OnChildChanged() override {}

  const std::string& OwnerId() const { return ownerId_; }

  // Registry of the tree's values by key (the first field of a row), ordered bytewise.
  void Register(ConfigValue* value);
  bool IsRegistered(const ConfigValue* value) const;
  ConfigValue* Find(const std::string& key) const;
  const std::map<std::string, ConfigValue*>& Registry() const { return registry_; }

  // Local files. The snapshot is written at shutdown and never read.
  std::filesystem::path SnapshotPath() const;
  bool WriteSnapshot() const;
  // Layout settings text: "Version 1", then the rows of the exportable values (or of
  // every value with `all`).
  void WriteLayoutText(std::ostream& out, bool all) const;
  // Reads and applies a layout text. The whole text is checked first: a text without
  // its header, with a line cut short or a row without key is refused and changes nothing.
  bool ReadLayoutText(std::istream& in);
  static bool IsLayoutExportable(const ConfigValue& v);
  // Hooks of the neighbours a layout read calls on: the window-id allocation and the
  // sections' after-load pass.
  void SetLayoutHooks(std::function<void()> clearWindowIds, std::function<void()> afterLoad) {
    clearWindowIds_ = std::move(clearWindowIds);
    afterLoad_ = std::move(afterLoad);
  }

  // Changed set and its one-shot flush.
  void NoteChanged(ConfigValue* value);
  const std::set<ConfigValue*>& ChangedValues() const { return changed_; }
  std::set<ConfigValue*> TakeChanged();
  // Called when the first value joins an empty changed set (arms the flush task).
  void SetFlushArm(std::function<void()> arm) { armFlush_ = std::move(arm); }

  // Update path.
  void SetServiceLink(ConfigServiceLink* link) { link_ = link; }
  void SendUpdateRequest(ConfigRow row, bool send);
  void SendDeleteRequest(const KeyPath& keyPath, bool send);
  // Bulk update (830) when the service accepts it now; false otherwise.
  bool SendMassiveUpdate(const ConfigRows& rows);
  void ForgetUnsent(const KeyPath& keyPath);
  void NoteUnsentUpdate(const KeyPath& keyPath, std::string text);
  void NoteUnsentDelete(const KeyPath& keyPath);
  // Pending rows by key path: a text for an update, nothing for a delete.
  const std::map<KeyPath, std::optional<std::string>>& PendingRows() const { return pendingRows_; }
  // Sends every pending row the service accepts now (at shutdown). Returns how many went.
  int ReplayPendingRows();

 private:
  bool ServiceAccepts() const { return link_ && link_->IsReady(); }

  std::string ownerId_;
  std::string noKey_;
  bool isCurrent_;
  std::map<std::string, ConfigValue*> registry_;
  std::function<void()> clearWindowIds_;
  std::function<void()> afterLoad_;
  std::set<ConfigValue*> changed_;
  std::function<void()> armFlush_;
  ConfigServiceLink* link_ = nullptr;
  std::map<KeyPath, std::optional<std::string>> pendingRows_;
};
