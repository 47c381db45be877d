/*
 * Turns the configuration's level 2 box and quotes sections into the global quote data record and
 * passes changes on through the host. Load builds the whole record, while the toggles and
 * DepthsChanged alter one part of it. The toggles write the new value to the configuration first
 * and then update the record. Changes that are not part of the record, such as the default price
 * scale, go out as general operation messages through the host's notifier.
 */
#include "Business/marketdata/QuoteDataConfig.h"

#include <atomic>

#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/marketdata/MarketDataMessages.h"
#include "Business/marketdata/Quote.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigQuotes.h"
#include "config/QVConfigSections.h"

namespace NBPtr = nbrt::NBPtr;

using nbconfig::MMBoxesOf;
using nbconfig::QVConfig;
using nbconfig::QVConfigMMBoxes;
using nbconfig::QVConfigQuotes;
using nbconfig::QuotesOf;

namespace nbmarketdata {

namespace QuoteDataConfig {

// A null configuration or an absent box section gives an empty table.
std::map<std::string, int32_t, std::less<>> DirectBookDepths(QVConfig* config) {
  std::map<std::string, int32_t, std::less<>> depths;
  if (QVConfigMMBoxes* boxes = config ? MMBoxesOf(config) : nullptr)
    for (const auto& [name, depth] : boxes->MMB_IntegrateEcn.value) depths.emplace(name, depth);
  return depths;
}

// Works without a box or quotes section: each value then falls back to the default record's. The
// ids from the configuration are added to the default sets and do not replace them.
void Load(MarketDataHost& host, QVConfig& config, char marketStatus) {
  QVConfigMMBoxes* boxes = MMBoxesOf(&config);
  const GlobalQuoteData defaults;
  GlobalQuoteData::IdSet house = defaults.houseIds;
  house.insert("NBPD");
  house.insert("NITB");
  bool ecnsOnly = boxes && boxes->MMB_DisplayOnlyECNsBefreAfterMarket.value;
  // The restriction depends on the market status at the time of the call. With the switch on, 'F'
  // gives false and any other letter gives true.
  bool preferredOnly = ecnsOnly && marketStatus != 'F';
  // Outside regular hours, non-executable entries show again while this switch is on.
  QuoteProcessFlags::showAllOutsideHours.store(boxes && boxes->MMB_ShowNonExecutableQuotes.value,
                                               std::memory_order_relaxed);
  GlobalQuoteData::IdSet excluded;
  if (boxes) excluded.insert(boxes->MMB_Exclude_MMs.value.begin(), boxes->MMB_Exclude_MMs.value.end());
  // The quotes section's ECN names are the preferred ids, its venues before and after the
  // market the extended-session ids.
  GlobalQuoteData::IdSet preferred = defaults.preferredIds, extendedSession = defaults.extendedSessionIds;
  if (QVConfigQuotes* quotes = QuotesOf(&config)) {
    preferred.insert(quotes->ECNs.value.begin(), quotes->ECNs.value.end());
    extendedSession.insert(quotes->ECNsBAM.value.begin(), quotes->ECNsBAM.value.end());
  }
  GlobalQuoteData::Reconfigure(host, std::move(preferred), std::move(extendedSession), std::move(house),
                               boxes ? boxes->MMB_DisplayClosedQuotes.value : defaults.showHiddenEntries,
                               boxes ? boxes->MMB_TopEcn.value : defaults.firstRankedId,
                               boxes ? boxes->MMB_ListECNsAtTop.value : defaults.preferredFirst,
                               boxes ? boxes->MMB_ListNYSEMPsAtTop.value : defaults.entitledFirst,
                               boxes ? boxes->MMB_ListNYSEAtTop.value : defaults.nyseFirst,
                               boxes ? boxes->MMB_SortBySize.value : defaults.sizeFirst, std::move(excluded),
                               preferredOnly, DirectBookDepths(&config));
  GlobalQuoteData::Update(host, preferredOnly);
}

void DepthsChanged(MarketDataHost& host, const std::map<std::string, int32_t>& depths) {
  std::shared_ptr<const GlobalQuoteData> current = host.Quotes().QuoteData();
  // The current record is shared and const, so a copy is changed and announced; holders of the old
  // record keep reading consistent values. Without a current record the copy starts from the
  // defaults.
  auto record = current ? std::make_shared<GlobalQuoteData>(*current) : std::make_shared<GlobalQuoteData>();
  record->directBookDepths = GlobalQuoteData::DepthTable(depths.begin(), depths.end());
  GlobalQuoteData::Announce(host, std::move(record));
}

void GeneralOp(MarketDataHost& host, int32_t operation) {
  NBPtr::buffer_ptr message = MakeMsgGeneralOp(operation);
  if (message) host.Quotes().Notifier().Notify(message);
}

// Returns an empty string and changes nothing when there is no box section.
std::string ToggleEcnsOnly(MarketDataHost& host, QVConfig& config, char marketStatus) {
  QVConfigMMBoxes* boxes = MMBoxesOf(&config);
  if (!boxes) return {};
  const bool ecnsOnly = !boxes->MMB_DisplayOnlyECNsBefreAfterMarket.value;
  boxes->MMB_DisplayOnlyECNsBefreAfterMarket.Set(ecnsOnly, true);
  // While the status is 'F' the switch is still stored, but the record is updated with false, so
  // turning it on does not restrict the display at that moment.
  GlobalQuoteData::Update(host, ecnsOnly && marketStatus != 'F');
  return ecnsOnly ? "Display ECNs only before/after Market" : "Display all market makers before/after Market";
}

void ToggleHiddenEntries(MarketDataHost& host, QVConfig& config) {
  QVConfigMMBoxes* boxes = MMBoxesOf(&config);
  if (!boxes) return;
  const bool shown = !boxes->MMB_DisplayClosedQuotes.value;
  boxes->MMB_DisplayClosedQuotes.Set(shown, true);
  GlobalQuoteData::UpdateShowHiddenEntries(host, shown);
}

void SetDefaultPriceScale(MarketDataHost& host, int32_t scale) {
  // The exchange stores the new scale before the message goes out, so a quote that handles it in
  // UpdatePriceScale reads the new value. It also returns the old scale: going from 100 to 1000
  // sends a message, setting 1000 again sends none.
  if (QuotePriceSettings::DefaultPriceScale.exchange(scale, std::memory_order_relaxed) != scale)
    GeneralOp(host, FullQuoteMessages::kOpPriceScale);
}

}  // namespace QuoteDataConfig

}  // namespace nbmarketdata
