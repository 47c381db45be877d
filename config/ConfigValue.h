#pragma once
// The tree side of every setting: key, parent, category bits, watch count, persistence
// switches and the tree operations through which the root, the snapshot writer, the
// server update path and the settings export reach a setting without knowing its type.
#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class QVConfig;

using KeyPath = std::vector<std::string>;
using ConfigRow = std::vector<std::string>;
using ConfigRows = std::vector<ConfigRow>;
using RowFields = std::span<const std::string>;

// Setting categories.
enum ConfigCategory : uint16_t {
  kCatServer = 0x01,       // supplied by the server or the administrator
  kCatTradingState = 0x02, // position lists and their save switches
  kCatUser = 0x04,         // ordinary user settings
  kCatRoutes = 0x08,       // route and smart-order settings
  kCatRights = 0x10,       // user rights
  kCatInstall = 0x20,      // installation values
  kCatTrading = 0x40,      // trading limits and trading-window defaults
};

// Everything that holds settings: the root and every aggregate.
class QVConfigParent {
 public:
  virtual QVConfigParent* GetParent() const = 0;
  virtual QVConfig* GetConfig() = 0;
  virtual const std::string& GetKey() const = 0;
  virtual void OnChildChanged() = 0;

  // Appends the keys of this holder and its ancestors below the root, outermost first.
  void BuildKeyPath(KeyPath& path) const;

 protected:
  ~QVConfigParent() = default;
};

// What becomes of a value's update and delete requests: posted to the configuration server
// (kept for later while it is not reachable), kept to be posted at shutdown, or never posted
// (the send flag cleared: the changes stay local and travel only in the snapshot and layouts).
enum class ConfigSend : uint8_t { kPost, kLater, kLocal };

class ConfigValue {
 public:
  ConfigValue(QVConfigParent* parent, uint16_t category, std::string_view key, bool inSnapshot,
              bool persistent, bool inLayoutExport);
  ConfigValue(const ConfigValue&) = default;
  ConfigValue& operator=(const ConfigValue&) = default;

  virtual bool IsAggregate() const { return false; }
  virtual void CollectRows(const KeyPath& keyPath, ConfigRows& rows) const = 0;
  virtual void ParseRow(RowFields fields) = 0;
  virtual void SaveCopy() = 0;
  virtual void RestoreCopy() = 0;
  virtual bool IsValid() const { return true; }
  virtual void ResetToDefault(bool notify) = 0;
  virtual void SetParent(QVConfigParent* parent) { parent_ = parent; }

  const std::string& Key() const { return key_; }
  QVConfigParent* Parent() const { return parent_; }
  uint16_t Category() const { return category_; }
  uint16_t WatchCount() const { return watchCount_; }
  bool InSnapshot() const { return inSnapshot_; }
  bool Persistent() const { return persistent_; }
  bool InLayoutExport() const { return inLayoutExport_; }
  ConfigSend SendMode() const { return sendMode_; }
  void SetSendMode(ConfigSend mode) { sendMode_ = mode; }
  void IncrementWatchCount() { ++watchCount_; }
  void DecrementWatchCount() {
    if (watchCount_) --watchCount_;
  }

  // After a change: records a watched, registered value in the root's changed set (the
  // root's flush later announces it), then tells the parent.
  void NotifyChanged();
  // Offers the value's new text to the configuration service (sent only when persistent).
  void SendValueUpdate(std::string text);
  // Whether SendValueUpdate would send anything now (so the text need not be made).
  bool OffersValueUpdate() const;
  // Key path of this value: its parent's path, then its own key.
  KeyPath FullKeyPath() const;
  // False when no waiting row can have this value's key path (cheap: no path is built).
  bool MayHavePendingRow(const std::map<KeyPath, std::optional<std::string>>& pending) const;
  // All rows of the value as one bulk update for another owner id (settings replication).
  void SendRowsForOwner(const std::string& ownerId) const;
  // One line per row for the key path made of the value's own key, fields escaped.
  void WriteRows(std::ostream& out) const;
  // Reads one escaped row line and applies it: ParseRow, then the update request of a
  // persistent value, then NotifyChanged.
  void ReadRowFromStream(std::istream& in);

 protected:
  ~ConfigValue() = default;

 private:
  std::string key_;
  QVConfigParent* parent_;
  uint16_t category_;
  uint16_t watchCount_ = 0;
  bool inSnapshot_;
  bool persistent_;
  bool inLayoutExport_;
  ConfigSend sendMode_ = ConfigSend::kPost;
};

// Row lines: fields joined by "|", each escaped for "|", "@", CR, LF and NUL, so the line
// holds none of them raw. Bytes that are not UTF-8 are left out (RowIsUtf8 tells).
std::string RowToLine(const ConfigRow& row);
// True when every field is valid UTF-8, so RowToLine keeps every byte.
bool RowIsUtf8(const ConfigRow& row);
// Splits a line (without its line end) at "|" and unescapes each field. Returns false
// when a field holds a malformed escape (that field ends at the escape).
bool LineToRow(std::string_view line, ConfigRow& row);
