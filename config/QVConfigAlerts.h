#pragma once
// The alerts section: the trader's pending alerts ("AlertMap"), the log of today's fired
// alerts ("AlertLog"), the settings of the alert dialogs, and the live alerts that follow
// "AlertMap".
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "config/AlertDesc.h"
#include "config/ConfigValueSTLMap.h"
#include "config/QVConfigBase.h"

namespace nbconfig {

namespace qt {
// Level-1 price an alert watches.
enum price_option : uint8_t { Last = 0, Bid = 1, Ask = 2 };
}  // namespace qt

template <>
struct ValueText<qt::price_option> : ValueTextEq<qt::price_option> {
  static std::string Write(qt::price_option v) { return std::to_string(static_cast<int>(v)); }
  static qt::price_option Read(std::string_view t) {
    return static_cast<qt::price_option>(static_cast<uint8_t>(valuetext::ReadSigned(t)));
  }
};

// The parameters of one alert. Text: expiry year, month, day, colour index, show message,
// note, play sound, price source, sound index, joined by "_".
struct AlertParams {
  int32_t colorIndex = 0;
  int16_t expiryYear = 1970;  // 1970: never expires
  uint8_t expiryMonth = 1;
  uint8_t expiryDay = 1;
  bool showMessage = false;
  std::string note;
  bool playSound = false;
  int32_t soundIndex = 1;
  uint8_t priceSource = 0;
  bool operator==(const AlertParams&) const = default;

  static AlertParams FromText(std::string_view text);
  std::string ToText() const;
};

template <>
struct ValueText<AlertParams> : ValueTextEq<AlertParams> {
  static std::string Write(const AlertParams& v) { return v.ToText(); }
  static AlertParams Read(std::string_view t) { return AlertParams::FromText(t); }
};

// One alert's parameters; valid until 00:00 of its expiry date in the market time zone.
class ConfigValueAlertParams : public ConfigValueAtomic<AlertParams> {
 public:
  using ConfigValueAtomic::ConfigValueAtomic;
  bool IsValid() const override;
};

using ConfigValueMapAlertDescToParams = ConfigValueMapAlertDescTo<ConfigValueAlertParams>;

// One fired alert. Text: log number, symbol, price, volume, direction, message, time, colour,
// note, joined by "-"; fields not given keep their defaults (the time: now).
struct AlertLogEntry {
  std::string symbol;
  double price = 0;
  uint64_t volume = 0;
  uint8_t direction = 0;
  std::string note;
  std::string message;
  int64_t time = 0;
  uint32_t color = 0;
  int32_t number = 0;
  bool operator==(const AlertLogEntry&) const = default;

  static AlertLogEntry FromText(std::string_view text);
  std::string ToText() const;
  // The process-wide log number counter: the next number, and raising it above a stored one.
  static int32_t NextNumber();
  static void NoteStoredNumber(int32_t number);
};

template <>
struct MapCodec<AlertLogEntry> {
  static std::string Write(const AlertLogEntry& v) { return v.ToText(); }
  static AlertLogEntry Read(std::string_view t) { return AlertLogEntry::FromText(t); }
};

class ConfigValueAlertLog : public ConfigValueSTLMap<int32_t, AlertLogEntry> {
 public:
  ConfigValueAlertLog(QVConfigParent* parent, std::string_view key)
      : ConfigValueSTLMap(parent, kCatTradingState, key, {}, true, true, true) {}
};

// Adding an alert row and a log entry.
// Adds the row of a new alert (false for an empty symbol or an expired alert); an existing
// row takes the parameters when they differ, and the answer is false.
bool AddAlert(ConfigValueMapAlertDescToParams& map, const AlertDesc& desc, const AlertParams& params);
// Enters the entry under its sequence (overwriting one stored there); true when the log changed.
bool AddEntry(ConfigValueAlertLog& log, int32_t sequence, const AlertLogEntry& entry);

// A running alert. The alert evaluation supplies the real one through the section's factory;
// this least form only keeps its subscribed state.
class Alert : public AlertDesc {
 public:
  explicit Alert(const AlertDesc& d) : AlertDesc(d) {}
  virtual ~Alert() = default;
  // Starts the alert for a description; false only for an empty symbol.
  virtual bool Subscribe(const AlertDesc& desc);
  // Stops it; safe to call again.
  virtual void Unsubscribe() { subscribed = false; }
  bool subscribed = false;
};

class QVConfigAlerts : public QVConfigBase {
 public:
  explicit QVConfigAlerts(QVConfig* root);
  ~QVConfigAlerts() override;

  ConfigValueMapAlertDescToParams AlertMap{Parent(), kCatTradingState, "AlertMap", true, true, true};
  ConfigValueAlertLog AlertLog{Parent(), "AlertLog"};
  ConfigValueLong AlertDlgLeftOrigin{Parent(), kCatUser, "AlertDlgLeftOrigin", 0, true, true, true};
  ConfigValueLong AlertDlgTopOrigin{Parent(), kCatUser, "AlertDlgTopOrigin", 0, true, true, true};
  ConfigValueBool KeepAddAlertDlgOpen{Parent(), kCatUser, "KeepAddAlertDlgOpen", false, true, true, true};
  ConfigValueBool AddAlertDefaultNoExperation{Parent(), kCatUser, "AddAlertDefaultNoExperation", true, true, true, true};
  ConfigValueAtomic<qt::price_option> DefaultPriceType{Parent(), kCatUser, "DefaultPriceType", qt::Last, true, true, true};
  ConfigValueLong AlertSound{Parent(), kCatUser, "AlertSound", 1, true, true, true};
  ConfigValueBool CascadeAlertPopups{Parent(), kCatUser, "CascadeAlertPopups", false, true, true, true};

  // The live alerts, one per description of "AlertMap".
  const std::map<AlertDesc, std::unique_ptr<Alert>>& LiveAlerts() const { return live_; }
  // Makes the alert of a new description (the session installs its running alerts; none:
  // the least form).
  using AlertFactory = std::function<std::unique_ptr<Alert>(const AlertDesc&)>;
  void SetFactory(AlertFactory factory) { factory_ = std::move(factory); }

  // The change handlers (run by the root's handlers on every change of their value).
  void OnAlertMapChanged();
  void OnAlertLogChanged();
  // Stops every running alert and starts them again from the factory (once it changed).
  void RestartLiveAlerts();

 private:
  std::map<AlertDesc, std::unique_ptr<Alert>> live_;
  AlertFactory factory_;
};

}  // namespace nbconfig
