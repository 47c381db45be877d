#pragma once
// The tree side of every setting: key, parent, category bits, watch count, persistence
// switches and the tree operations through which the root, the snapshot writer, the
// server update path and the settings export reach a setting without knowing its type.
#include <algorithm>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nbconfig {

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

// A row updated or deleted through a root's update path, for headers that know the root only
// by name.
void SendRootUpdate(QVConfig& root, ConfigRow row, ConfigSend send);
void SendRootDelete(QVConfig& root, const KeyPath& keyPath, ConfigSend send);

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
  // Appends all rows of the value under its full key path (settings replication).
  void AppendRowsForCopy(ConfigRows& rows) const;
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

// The fields of one row in a single object: up to four held in place, a longer row in one
// vector. The fields are contiguous, so the row passes as RowFields.
class ShortRow {
 public:
  static constexpr size_t kInPlace = 4;
  using value_type = std::string;
  using iterator = const std::string*;
  using const_iterator = const std::string*;

  ShortRow() = default;
  explicit ShortRow(const ConfigRow& row) {
    reserve(row.size());
    for (const std::string& f : row) emplace_back(f);
  }
  explicit ShortRow(ConfigRow&& row) {
    if (row.size() > kInPlace) {
      more_ = std::move(row);
      spilled_ = true;
      return;
    }
    for (std::string& f : row) emplace_back(std::move(f));
  }
  ShortRow(const ShortRow& o) : more_(o.more_), spilled_(o.spilled_) {
    for (uint32_t i = 0; i < o.size_; ++i) emplace_back(o.InPlace()[i]);
  }
  ShortRow& operator=(const ShortRow& o) {
    if (this != &o) {
      clear();
      more_ = o.more_;
      spilled_ = o.spilled_;
      for (uint32_t i = 0; i < o.size_; ++i) emplace_back(o.InPlace()[i]);
    }
    return *this;
  }
  ~ShortRow() { DestroyInPlace(); }

  size_t size() const { return spilled_ ? more_.size() : size_; }
  bool empty() const { return size() == 0; }
  const std::string* data() const { return spilled_ ? more_.data() : InPlace(); }
  const std::string* begin() const { return data(); }
  const std::string* end() const { return data() + size(); }
  const std::string& operator[](size_t i) const { return data()[i]; }
  const std::string& front() const { return data()[0]; }
  const std::string& back() const { return data()[size() - 1]; }

  void clear() {
    DestroyInPlace();
    more_.clear();
    spilled_ = false;
  }
  void reserve(size_t n) {
    if (n > kInPlace && !spilled_) Spill(n);
  }
  // The new last field, made in its place.
  template <class... Args>
  std::string& emplace_back(Args&&... args) {
    if (!spilled_ && size_ == kInPlace) Spill(2 * kInPlace);
    if (spilled_) return more_.emplace_back(std::forward<Args>(args)...);
    std::string* f = ::new (static_cast<void*>(inPlace_ + size_ * sizeof(std::string))) std::string(std::forward<Args>(args)...);
    ++size_;
    return *f;
  }
  ConfigRow ToRow() const { return ConfigRow(begin(), end()); }

  friend bool operator==(const ShortRow& a, const ConfigRow& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
  }
  friend bool operator==(const ShortRow& a, const ShortRow& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
  }

 private:
  std::string* InPlace() { return std::launder(reinterpret_cast<std::string*>(inPlace_)); }
  const std::string* InPlace() const { return std::launder(reinterpret_cast<const std::string*>(inPlace_)); }
  void DestroyInPlace() {
    for (uint32_t i = 0; i < size_; ++i) InPlace()[i].~basic_string();
    size_ = 0;
  }
  void Spill(size_t n) {
    more_.reserve(n);
    for (uint32_t i = 0; i < size_; ++i) more_.push_back(std::move(InPlace()[i]));
    DestroyInPlace();
    spilled_ = true;
  }

  alignas(std::string) unsigned char inPlace_[kInPlace * sizeof(std::string)];
  std::vector<std::string> more_;  // every field once spilled
  uint32_t size_ = 0;              // fields made in place
  bool spilled_ = false;
};

// Row lines: fields joined by "|", each escaped for "|", "@", CR, LF and NUL, so the line
// holds none of them raw. Bytes that are not UTF-8 are left out (RowIsUtf8 tells).
std::string RowToLine(const ConfigRow& row);
// True when every field is valid UTF-8, so RowToLine keeps every byte.
bool RowIsUtf8(RowFields row);
// Splits a line (without its line end) at "|" and unescapes each field. Returns false
// when a field holds a malformed escape (that field ends at the escape).
bool LineToRow(std::string_view line, ConfigRow& row);
bool LineToRow(std::string_view line, ShortRow& row);
// The line's fields appended after those already there (decoded as LineToRow does); false
// when an escape is malformed, with the fields appended all the same.
bool AppendLineFields(std::string_view line, std::vector<std::string>& fields);

}  // namespace nbconfig
