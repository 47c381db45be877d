#pragma once
// The Trading tab: the trading levels the trading monitor checks every order against (global,
// not marginable, per market and per market status) and the level tables by symbol, time of
// day, price and order size. Every control shows a working value; the configuration changes
// only when the tab is saved, and a read-only tab writes nothing.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "admin/dialog/QVAdminTabForm.h"
#include "config/ValueAtomic.h"
#include "platform/gui/DateTimeCtrl.h"
#include "platform/gui/ListBox.h"
#include "ui/controls/ColoredComboBox.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/controls/QVEditValidate.h"
#include "ui/controls/ShadeButton.h"
#include "ui/settings/ConfigurationApplier.h"

namespace nbadmin {

namespace tradinglevels {

// The sixteen level items in their order: value and text ("15:ALL", "11:C|L|N", ...).
const std::vector<int32_t>& LevelValues();
const std::vector<std::string>& LevelTexts();

// The list lines: "IBM:7", "9:30=7", "5.25:3", "500:1".
std::string SymbolLine(const std::string& symbol, int32_t level);
std::string TimeLine(int32_t seconds, int32_t level);
std::string PriceLine(double price, int32_t level);
std::string SizeLine(int32_t size, int32_t level);
// A line split at its first separator into key text and level (lenient numbers: 0 when none).
struct Line {
  std::string key;
  int32_t level = 0;
};
Line SplitLine(std::string_view line, char separator);
// "H:MM" as seconds after midnight.
int32_t ParseTimeKey(std::string_view key);

}  // namespace tradinglevels

// A date-time picker showing a number of seconds after midnight as a time of day.
class ConfigurationApplierTimeOfDay : public nbui::settings::ConfigurationApplier {
 public:
  void Add(plat::CDateTimeCtrl* picker, nbconfig::ValueAtomic<int32_t>* value) { bindings.push_back({picker, value}); }
  void LoadControls(nbconfig::QVConfig* config) override;
  void SaveControls(nbconfig::QVConfig* config) override;
  void SetReadOnly(bool readOnly) override;

 private:
  struct Binding {
    plat::CDateTimeCtrl* picker;
    nbconfig::ValueAtomic<int32_t>* value;
  };
  std::vector<Binding> bindings;
};

class QVFormAdminTrading : public QVAdminTabForm {
 public:
  static constexpr UINT kTemplate = 1025;
  static constexpr UINT kGlobal = 10644, kNonMarginable = 10646;
  static constexpr std::array<UINT, 6> kMarketCombos{10647, 10642, 10645, 10643, 10648, 10649};
  static constexpr std::array<UINT, 7> kStatusCombos{10652, 10655, 10654, 10658, 10656, 10653, 10657};
  static constexpr UINT kSymbolEdit = 10803, kSymbolLevel = 10659, kSymbolSet = 10111, kSymbolList = 10936;
  static constexpr UINT kTimePicker = 11062, kTimeLevel = 10660, kTimeSet = 10113, kTimeClear = 10112,
                        kTimeList = 10937;
  static constexpr UINT kPriceEdit = 10801, kPriceLevel = 10650, kPriceSet = 10108, kPriceClear = 10107,
                        kPriceList = 10934;
  static constexpr UINT kSizeEdit = 10802, kSizeLevel = 10651, kSizeSet = 10110, kSizeClear = 10109,
                        kSizeList = 10935;
  static constexpr UINT kNewPositions = 10105, kOddLots = 10106;
  // The markets and status letters shown, in the order of their drop-downs.
  static const std::array<const char*, 6> kMarkets;
  static constexpr std::array<char32_t, 7> kStatuses{U'D', U'H', U'G', U'P', U'J', U'F', U'M'};

  QVFormAdminTrading(plat::CWnd* host, bool editable);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  HBRUSH OnCtlColor(plat::CDC* dc, plat::CWnd* wnd, UINT ctlColor);
  // The configuration into the working values and the controls.
  void InitValues(nbconfig::QVConfig* config) override;
  // The controls into the working values, the working values into the configuration.
  void PassValues(nbconfig::QVConfig* config) override;

  void OnSymbolSet();
  void OnTimeSet();
  void OnPriceSet();
  void OnSizeSet();
  void OnSymbolSelected();
  void OnTimeSelected();
  void OnPriceSelected();
  void OnSizeSelected();
  void OnTimeClear();
  void OnPriceClear();
  void OnSizeClear();
  void RefillLists();

  // Working values.
  nbconfig::ValueAtomic<int32_t> global{0}, nonMarginable{0};
  std::array<std::unique_ptr<nbconfig::ValueAtomic<int32_t>>, 6> marketLevels;
  std::array<std::unique_ptr<nbconfig::ValueAtomic<int32_t>>, 7> statusLevels;
  nbconfig::ValueAtomic<std::string> symbol{""};
  nbconfig::ValueAtomic<int32_t> symbolLevel{0}, time{0}, timeLevel{0}, size{0}, sizeLevel{0}, priceLevel{0};
  nbconfig::ValueAtomic<double> price{0};
  std::map<std::string, int32_t> symbolTable;
  std::map<int32_t, int32_t> timeTable, sizeTable;
  std::map<double, int32_t> priceTable;

  std::vector<std::unique_ptr<nbui::controls::ColoredComboBox>> combos;
  nbui::controls::QVEditValidateCharArrayNotAllowed symbolEdit;
  nbui::controls::QVEditValidateCharArrayAllowed priceEdit, sizeEdit;
  plat::CDateTimeCtrl timePicker;
  plat::CListBox symbolList, timeList, priceList, sizeList;
  nbui::controls::CShadeButtonST symbolSet, timeSet, timeClear, priceSet, priceClear, sizeSet, sizeClear;
  std::unique_ptr<nbui::controls::QVCheckBox> newPositionsBox, oddLotsBox;

  nbui::settings::ConfigurationApplierComboBox<int32_t> levelCombos;
  nbui::settings::ConfigurationApplierEditValidate<std::string> symbolEdits;
  nbui::settings::ConfigurationApplierEditValidate<double> priceEdits;
  nbui::settings::ConfigurationApplierCheckBoxBool checkBoxes;
  ConfigurationApplierTimeOfDay timePickers;
  nbui::settings::ConfigurationApplierEditValidate<int32_t> sizeEdits;

  DECLARE_MESSAGE_MAP()

 private:
  // The controls into the working values (the two boxes, bound to the settings, wait for the
  // save); the working values into the controls.
  void ReadControls();
  void ShowValues();
  // The selected line's text, the selection cleared; false without one.
  static bool TakeSelected(plat::CListBox& list, std::string& text, bool clearSelection);
};

}  // namespace nbadmin
