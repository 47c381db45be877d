// The complex order entry's saved spreads: the records every window shares beside the
// "SavedSpreads" setting, saving, replacing, deleting, and loading (through the spread's
// underlier first when it is another).
#include "Business/accounts/SymDataRequest.h"
#include "Business/secmaster/OptionSymbol.h"
#include "config/QVConfigOptionDefaults.h"
#include "config/QVConfigSections.h"
#include "platform/core/Clock.h"
#include "ui/draw/ClickText.h"
#include "ui/options/coe/COEInternal.h"
#include "ui/options/coe/NBComplexOptionOrderEntryImpl.h"

using nbaccounts::SymDataRequest;
using nborders::SymData;

using nbconfig::QVConfig;
using nbconfig::ValueAtomic;
using nbui::draw::ClickText;
namespace nbui::options {

using nbsecmaster::GetOptionUnderlying;

namespace {

// Returns null without a config or its option defaults. Callers then skip the stored text and work
// on the shared records alone.
ValueAtomic<std::string>* Setting(QVConfig* config) {
  if (!config || !OptionDefaultsOf(config)) return nullptr;
  return &OptionDefaultsOf(config)->SavedSpreads;
}

// A clock installed in SavedSpreadClock wins over the system's UTC time.
int64_t Today() {
  auto& clock = coentry::SavedSpreadClock();
  return clock ? clock() : plat::UtcNowTicks();
}

}  // namespace

// The setting is parsed only while the shared records are empty; after that the records are what
// counts, and a change to the setting's text alone is not picked up. Whoever changes the records
// must therefore change the text too.
int32_t NBComplexOptionOrderEntryImpl::LoadSavedSpreads() {
  std::vector<coentry::SavedSpread>& records = coentry::SavedSpreadRecords();
  if (!records.empty()) return static_cast<int32_t>(records.size());
  ValueAtomic<std::string>* setting = Setting(Config());
  if (!setting || setting->value.empty()) return 0;
  coentry::SavedSpreadsRead read = coentry::ReadSavedSpreads(setting->value, coentry::EasternDate(Today()), coentry::OptionExpiryEasternDate);
  records = std::move(read.records);
  // Writes back the text without the dropped records, so they are not read and dropped again next
  // time.
  if (read.dropped) setting->Set(read.text, true);
  return read.count;
}

// The match is exact, including case, and the first hit wins; -1 means no such name.
int NBComplexOptionOrderEntryImpl::FindSavedSpread(const std::string& name) const {
  const std::vector<coentry::SavedSpread>& records = coentry::SavedSpreadRecords();
  for (size_t i = 0; i < records.size(); ++i)
    if (records[i].name == name) return static_cast<int>(i);
  return -1;
}

void NBComplexOptionOrderEntryImpl::RebuildSavedSpreadEntries() {
  savedSpreadCount = LoadSavedSpreads();
  const std::vector<coentry::SavedSpread>& records = coentry::SavedSpreadRecords();
  savedSpreadEntries.clear();
  // An entry's key is the base plus its position in the records. Deleting the second of three
  // moves the third from base+2 to base+1, which is why the whole list is rebuilt after a
  // deletion.
  for (size_t i = 0; i < records.size(); ++i)
    savedSpreadEntries.emplace_back(records[i].name, coentry::kSavedSpreadKey + static_cast<int32_t>(i));
  savedSpreadCount = static_cast<int32_t>(savedSpreadEntries.size());
  savedSpreadDrop->SetTextColor(savedSpreadCount > 0 ? static_cast<COLORREF>(textColor.value.value) : disabledColor);
  savedSpreadDrop->SetItems(savedSpreadEntries);
}

// Removes the spread from both the shared records and the stored text. The text must be updated
// before the rebuild: if the last record was just erased, LoadSavedSpreads reads the setting again
// and would bring the spread back.
void NBComplexOptionOrderEntryImpl::DeleteSavedSpread(const std::string& name, int index) {
  std::vector<coentry::SavedSpread>& records = coentry::SavedSpreadRecords();
  // A negative index becomes 0, and the name must still match at that position, so an outdated
  // index cannot erase a different spread.
  const size_t at = index > 0 ? static_cast<size_t>(index) : 0;
  if (at < records.size() && records[at].name == name) records.erase(records.begin() + static_cast<long>(at));
  if (ValueAtomic<std::string>* setting = Setting(Config()))
    setting->Set(coentry::RemoveSavedSpreadText(setting->value, name), true);
  RebuildSavedSpreadEntries();
}

// Each way out goes through done, which repaints the button, schedules an apply and returns true,
// whether or not anything was saved.
bool NBComplexOptionOrderEntryImpl::OnSaveAs(ClickText* button) {
  auto done = [&] {
    if (button) button->Invalidate();
    if (window) window->ScheduleApply();
    return true;
  };
  if (!saveEnabled) return done();
  const std::string name = window ? window->AskSpreadName() : std::string();
  if (name.empty()) return done();
  // Replacing is a delete followed by an append, so a replaced spread moves to the end of the
  // list.
  if (const int u = FindSavedSpread(name); u >= 0) {
    if (!window || !window->AskOkCancel("There is already a spread named '" + name +
                                        "'.\nDo you want to replace it with this one?"))
      return done();
    DeleteSavedSpread(name, u);
  }
  coentry::SavedSpread spread;
  spread.name = name;
  // The stock leg must come first, and its ratio slot holds the share count.
  // HandleSavedSpreadChoice relies on both when it reads position 0.
  if (hasEquityLeg) {
    spread.symbols.push_back(underlierSymbol);
    spread.sides.push_back(equitySide);
    spread.ratios.push_back(equityShares);
  }
  for (int i = 0; i < legCount; ++i) {
    spread.symbols.push_back(legOptionSymbols[i]);
    spread.sides.push_back(legSides[i]);
    spread.ratios.push_back(legRatios[i]);
  }
  // Without a setting the spread lives only in the shared records.
  if (ValueAtomic<std::string>* setting = Setting(Config()))
    setting->Set(coentry::AppendSavedSpreadText(setting->value, spread), true);
  coentry::SavedSpreadRecords().push_back(spread);
  savedSpreadEntries.emplace_back(name, coentry::kSavedSpreadKey + savedSpreadCount);
  ++savedSpreadCount;
  savedSpreadDrop->SetItems(savedSpreadEntries);
  savedSpreadDrop->SetTextColor(static_cast<COLORREF>(textColor.value.value));
  return done();
}

// A choice may need several passes. If the underlier is unknown, it is requested and the index
// kept as pending; if it differs from the current symbol, that symbol is entered and a timer set;
// only when it matches are the legs filled. A leg of -1 takes the underlier from
// savedSpreadUnderlier, which the symbol data reply stores. With Ctrl held the choice deletes
// instead.
void NBComplexOptionOrderEntryImpl::HandleSavedSpreadChoice(const std::string&, int32_t leg, int32_t i) {
  const std::vector<coentry::SavedSpread>& records = coentry::SavedSpreadRecords();
  if (savedSpreadCount == 0 || i < 0 || i >= static_cast<int>(records.size())) return;
  // A copy, because DeleteSavedSpread erases from the same vector and a reference into it would
  // then be invalid while its name is still in use.
  const coentry::SavedSpread spread = records[i];
  if (window && window->CtrlDown()) {
    if (window->AskOkCancel("Are you sure you want to delete\nthe Saved Spread named '" + spread.name + "'?")) {
      DeleteSavedSpread(spread.name, i);
      window->ScheduleApply();
    }
    return;
  }
  if (spread.symbols.empty()) return;
  std::string underlier;
  if (spread.HasEquityLeg())
    underlier = spread.symbols[0];
  else if (leg == -1)
    underlier = savedSpreadUnderlier;
  else
    underlier = GetOptionUnderlying(spread.symbols[0]);
  if (underlier.empty()) {
    if (leg == -1) {
      // The symbol data step found no underlier either: say so and keep the spread.
      SetStatusText("The underlying of the spread '" + spread.name + "' is not known.");
      return;
    }
    savedSpreadIndexPending = i;
    // The reply may arrive after this object is gone, so the weak pointer is tested before any
    // member is touched. The name is captured by value for the same reason.
    std::weak_ptr<bool> alive = alive_;
    savedSpreadRequest = SymDataRequest::Make(spread.symbols[0], [this, alive, name = spread.name](
                                                                     const std::shared_ptr<const SymData>& data) {
      if (alive.expired()) return;
      if (data && data->valid && data->option && !data->option->underlierSymbol.empty()) {
        savedSpreadUnderlier = data->option->underlierSymbol;
        if (window) window->SetWindowTimer(coentry::kTimerSpreadUnderlier, 10);
      } else {
        SetStatusText("The underlying of the spread '" + name + "' is not known.");
      }
    });
    if (savedSpreadRequest) savedSpreadRequest->Start();
    return;
  }
  // The legs are not loaded in this pass: entering the symbol comes first, and the pending index
  // remembers which spread to continue with.
  if (underlier != underlierSymbol) {
    savedSpreadIndexPending = i;
    OnSymbolEntered(underlier, 1111111);
    if (window) window->SetWindowTimer(coentry::kTimerSpreadLoad, 400);
    return;
  }
  ResetOrder(false);
  // Skips the stock leg, so that n below counts option legs from 0 whether or not there is one.
  size_t first = 0;
  if (spread.HasEquityLeg()) {
    first = 1;
    ToggleEquityLeg(equityLegButton.get());
    // Every side code from kEquitySell upward is loaded as a plain Sell.
    if (spread.sides[0] >= coentry::kEquitySell)
      OnMenuCommand("Sell", 1202);
    else
      OnMenuCommand("Buy", 1201);
    const std::string shares = std::to_string(spread.ratios[0]);
    equitySharesDrop->Select(shares);
    equitySharesText = shares;
    equityShares = spread.ratios[0];
  }
  std::vector<std::string> symbols(spread.symbols.begin() + static_cast<long>(first), spread.symbols.end());
  if (window) window->LoadLegs(symbols, std::vector<int32_t>(symbols.size(), 0));
  // Commands are spaced 1000 apart per leg: the first leg uses 900001 or 900003, the second 901001
  // or 901003. With a stock leg present, the symbol at position 1 is leg 0.
  for (size_t k = first; k < spread.symbols.size(); ++k) {
    const int32_t n = static_cast<int32_t>(k - first);
    if (spread.sides[k] >= coentry::kSellClose)
      OnMenuCommand("Sell", 900003 + 1000 * n);
    else
      OnMenuCommand("Buy", 900001 + 1000 * n);
    SetLegRatioText(std::to_string(spread.ratios[k]), coentry::kLegRatioId + n);
  }
}

}  // namespace nbui::options
