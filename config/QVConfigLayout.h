#pragma once
// The trader's desktop: the saved detached frames of the ten pages and of the laptop-mode
// set, the saved states of two popups, the page names, per-window column layouts and symbol
// lists of the risers-and-fallers and option most-active windows, and a few display choices.
#include <array>
#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/ConfigValueAggregate.h"
#include "config/ConfigValueSTLMap.h"
#include "config/QVConfigBase.h"
#include "config/WindowState.h"

namespace nbui::frame { struct WindowSlot; }  // a registered window (ui/frame/base/QVWnd.h)

namespace nbconfig {

class QVConfig;

template <>
struct ValueText<DetachedWindowState> : ValueTextEq<DetachedWindowState> {
  static std::string Write(const DetachedWindowState& v) { return v.ToText(); }
  static DetachedWindowState Read(std::string_view t) { return DetachedWindowState::FromText(t); }
};
template <>
struct MapCodec<DetachedWindowState> {
  static std::string Write(const DetachedWindowState& v) { return v.ToText(); }
  static DetachedWindowState Read(std::string_view t) { return DetachedWindowState::FromText(t); }
};

// Window ids in rows: base 36 with "0"-"9" and "A"-"Z", read in either case.
std::string WindowIdText(uint32_t id);
uint32_t WindowIdFromText(std::string_view text);
// Reserves a window id read from a stored entry in the root's window-id allocation.
void MarkRootWindowIdAllocated(QVConfig& root, int32_t id);

// Settings keyed by window id; the ids are written in base 36 and reserved in the window-id
// allocation when a stored entry is read.
template <class V>
class ConfigValueMapAllocatedIdTo : public ConfigValueMapTo<int32_t, V> {
 public:
  using Base = ConfigValueMapTo<int32_t, V>;
  using Base::Base;

  void CollectRows(const KeyPath& keyPath, ConfigRows& rows) const override {
    KeyPath path = keyPath;
    for (const auto& [k, child] : this->entries) {
      path.push_back(WindowIdText(static_cast<uint32_t>(k)));
      child.CollectRows(path, rows);
      path.pop_back();
    }
  }
  // Children are keyed by the id's base-36 text, so that their own updates carry it.
  void ParseRow(RowFields fields) override {
    if (fields.size() < 2) return;
    const auto id = static_cast<int32_t>(WindowIdFromText(fields[0]));
    RowFields rest = fields.subspan(1);
    if (auto it = this->entries.find(id); it != this->entries.end()) {
      it->second.ParseRow(rest);
      if (!it->second.IsValid()) this->entries.erase(it);
      return;
    }
    auto [it, added] = this->entries.try_emplace(id, this, this->Category(), WindowIdText(static_cast<uint32_t>(id)),
                                                 typename V::ValueType{}, this->InSnapshot(), this->Persistent(),
                                                 this->InLayoutExport());
    it->second.SetSendMode(this->SendMode());
    it->second.ParseRow(rest);
    if (it->second.IsValid())
      OnEntryAdded(id);
    else
      this->entries.erase(it);
  }
  bool Remove(const int32_t& key) override {
    auto it = this->entries.find(key);
    if (it == this->entries.end()) return false;
    KeyPath path = this->FullKeyPath();
    path.push_back(WindowIdText(static_cast<uint32_t>(key)));
    ConfigRows rows;
    it->second.CollectRows(path, rows);
    if (QVConfig* root = this->GetConfig(); root && this->Persistent())
      for (auto& row : rows) {
        if (row.size() <= path.size()) continue;
        row.pop_back();
        SendRootDelete(*root, row, this->SendMode());
      }
    this->entries.erase(it);
    this->NotifyChanged();
    return true;
  }
  bool CopyEntry(const int32_t& from, const int32_t& to) override {
    if (from == to) return true;
    auto it = this->entries.find(from);
    if (it == this->entries.end()) return false;
    KeyPath path = this->FullKeyPath();
    const size_t prefix = path.size();
    path.push_back(WindowIdText(static_cast<uint32_t>(to)));
    ConfigRows rows;
    it->second.CollectRows(path, rows);
    QVConfig* root = this->GetConfig();
    for (auto& row : rows) {
      ParseRow(RowFields(row).subspan(prefix));
      if (root && this->Persistent()) SendRootUpdate(*root, row, this->SendMode());
    }
    this->NotifyChanged();
    return true;
  }
  // The inner value of a window id, made when the id has none yet (with the map's category and
  // flags, keyed by the id's base-36 text); a new entry's id is reserved and the map marked
  // changed. The risers-and-fallers and option most-active windows get their entries so.
  V& MakeChild(int32_t id) {
    if (V* existing = this->Find(id)) return *existing;
    auto [it, added] = this->entries.try_emplace(id, this, this->Category(), WindowIdText(static_cast<uint32_t>(id)),
                                                 typename V::ValueType{}, this->InSnapshot(), this->Persistent(),
                                                 this->InLayoutExport());
    it->second.SetSendMode(this->SendMode());
    OnEntryAdded(id);
    this->NotifyChanged();
    return it->second;
  }
  void OnEntryAdded(const int32_t& key) override {
    if (QVConfig* root = this->GetConfig()) MarkRootWindowIdAllocated(*root, key);
  }
};

// A window mode's column list text, keyed by the decimal mode number.
class ConfigValueModeColumns : public ConfigValueMapTo<int32_t, ConfigValueString> {
 public:
  using ValueType = int32_t;  // entries are made empty and filled from their rows
  ConfigValueModeColumns(QVConfigParent* parent, uint16_t category, std::string_view key, int32_t, bool inSnapshot,
                         bool persistent, bool inLayoutExport)
      : ConfigValueMapTo<int32_t, ConfigValueString>(parent, category, key, inSnapshot, persistent, inLayoutExport) {}
  bool IsValid() const override { return Size() != 0; }
};
using ConfigValueWindowColumns = ConfigValueMapAllocatedIdTo<ConfigValueModeColumns>;
using ConfigValueWindowSymbols = ConfigValueMapAllocatedIdTo<ConfigValueAtomic<std::vector<std::string>>>;

class QVConfigLayout : public QVConfigBase {
 public:
  explicit QVConfigLayout(QVConfig* root);
  ~QVConfigLayout() override;

  // "Detached0" to "Detached10"; null for another page.
  ConfigValueSTLMap<uint32_t, DetachedWindowState>* GetDetachedState(int page);
  // The default of "MockTradePopup": the mock trade window's size and settings, which the
  // window installs at start (its fonts and the screen give the size); until then an empty
  // rectangle hosting "Mock Trade".
  static std::function<DetachedWindowState()>& MockTradePopupDefault();
  // The default of "MouseStylePopup": the order popup's size and default ticket settings,
  // which the order entry library installs at start; until then an empty rectangle hosting
  // "Order".
  static std::function<DetachedWindowState()>& MouseStylePopupDefault();
  // The page-names watch: fills the page-name maps and has the hot buttons windows refresh.
  void userPageNamesChanged();
  // Display names by "Homepage", "Page 1" ... "Page 9" and by "Homepage", "Page1" ... "Page9".
  const std::map<std::string, std::string>& PageNames() const { return pageNames_; }
  const std::map<std::string, std::string>& ShortPageNames() const { return shortPageNames_; }

  ConfigValueBool ColorizeMPL{Parent(), kCatUser, "ColorizeMPL", false, true, true, true};
  ConfigValueBool twoDecCol{Parent(), kCatUser, "twoDecCol", false, true, true, true};
  ConfigValueUInt ExitTimeout{Parent(), kCatServer, "ExitTimeout", 60000u, true, false, false};
  std::array<std::unique_ptr<ConfigValueSTLMap<uint32_t, DetachedWindowState>>, 11> Detached;
  ConfigValueAtomic<DetachedWindowState> MouseStylePopup;
  ConfigValueAtomic<DetachedWindowState> MockTradePopup;
  ConfigValueLong PLAlg{Parent(), kCatUser, "PLAlg", 0, true, true, true};
  ConfigValueBool RDMode{Parent(), kCatUser, "RDMode", false, true, true, true};
  ConfigValueString UserCustomPageNames{Parent(), kCatUser, "UserCustomPageNames",
                                        "Homepage^Homepage^Page 1^Page1^Page 2^Page2^Page 3^Page3^Page 4^Page4^Page "
                                        "5^Page5^Page 6^Page6^Page 7^Page7^Page 8^Page8^Page 9^Page9",
                                        true, true, true};
  ConfigValueWindowColumns RnFCols{Parent(), kCatUser, "RnFCols$", true, true, true};
  ConfigValueWindowColumns OMACols{Parent(), kCatUser, "OMACols$", true, true, true};
  ConfigValueWindowSymbols IncludeSymbols{Parent(), kCatUser, "IncludeSymbols$", true, true, true};
  ConfigValueWindowSymbols ExcludeSymbols{Parent(), kCatUser, "ExcludeSymbols$", true, true, true};
  ConfigValueWindowSymbols HighlightSymbols{Parent(), kCatUser, "HighlightSymbols$", true, true, true};

  // Options-quote windows, not stored: the one that has the focus of its linked group and the
  // last one activated. Detached frames set them on activation; option commands read them.
  std::weak_ptr<nbui::frame::WindowSlot> focusedOptionsQuote;
  std::weak_ptr<nbui::frame::WindowSlot> lastActiveOptionsQuote;

 private:
  std::map<std::string, std::string> pageNames_;
  std::map<std::string, std::string> shortPageNames_;
  bool pageNamesSeen_ = false;
};

}  // namespace nbconfig
