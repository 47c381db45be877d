#pragma once
// What the complex order entry's sources share among themselves: the settings as read once,
// list building and small control helpers.
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "ui/controls/EditDrop.h"
#include "ui/options/coe/NBComplexOptionOrderEntryImpl.h"

namespace nbui::draw {
class IWindowElement;
}

namespace nbui::options {

namespace coentry {

// The complex-order-entry defaults, the routes and the rights, from the configuration (the
// settings' own defaults without one).
struct EntrySettings {
  int32_t quantity = 1;
  std::string singleRoute = "SMRT", complexRoute = "SMRT";
  int32_t tif = nbrt::kTifDay;
  std::string orderType = "Limit";
  int32_t mode = kMultiple;
  int32_t buyPriceBasis = 1, sellPriceBasis = 0;
  bool autoUpdate = false, resetOrder = false;
  std::string optionMarkets = "CITI", complexOptionMarkets = "CITI", gtcRoute = "SMRT";
  bool gtcAllowed = false, shortSaleManagement = false;
  static EntrySettings Read(const nbconfig::QVConfig* config);
};

// Pieces between the separators, empty ones kept (a text without one is one piece).
std::vector<std::string> SplitKeepingEmpty(const std::string& text, char sep);
// The route lists: none for an empty text.
std::vector<std::string> SplitCommas(const std::string& text);
int PositionOf(const std::vector<std::string>& list, const std::string& name);
std::vector<nbui::controls::EditDrop::Entry> EntriesFrom(const std::vector<std::string>& names, int32_t firstKey);
// Leg side captions ("Buy - Open" ...); the plain forms with plain sides.
std::string SideCaption(int32_t code, bool plain);
std::string EquitySideCaption(int32_t side);
// The underlier without one leading ".".
std::string WithoutDot(const std::string& symbol);
double ParseNumber(const std::string& text);

constexpr int64_t kRefreshDelay = kRefreshDelayTicks;
constexpr int64_t kDiagramPeriod = plat::kTicksPerSecond;

}  // namespace coentry

}  // namespace nbui::options
