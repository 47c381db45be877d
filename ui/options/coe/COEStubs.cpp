// Operations whose bodies are still to come (each moves to its own file when written).
#include "ui/options/coe/NBComplexOptionOrderEntryImpl.h"

void NBComplexOptionOrderEntryImpl::ReloadDefaults() {  }
void NBComplexOptionOrderEntryImpl::SetSingleLegLists(bool singleLeg) {  }
void NBComplexOptionOrderEntryImpl::SelectTifByCode(int32_t code) {  }
void NBComplexOptionOrderEntryImpl::SetOrderTypeFromTerms(bool isMarket, bool isStop, double stopPrice) {  }
void NBComplexOptionOrderEntryImpl::SelectRouteByName(const std::string& name) {  }
void NBComplexOptionOrderEntryImpl::SetNetPrice(double price) {  }
// The result is an empty pointer, whatever symbol is asked for, so a caller tests it before
// reading the option's data.
std::shared_ptr<const SymData> NBComplexOptionOrderEntryImpl::FindOption(const std::string& symbol) const { return {}; }
std::shared_ptr<const SymData> NBComplexOptionOrderEntryImpl::FindNeighbourOption(const std::shared_ptr<const SymData>& option, int kind) const { return {}; }
// The constructor ties this to the strike list of each row as its cycle hook; the hook drops its
// own bool and passes the row index it captured.
bool NBComplexOptionOrderEntryImpl::PickDefaultStrike(int leg) { return false; }
void NBComplexOptionOrderEntryImpl::ShowStrikeNearUnderlier(int leg) {  }
std::string NBComplexOptionOrderEntryImpl::FindOptionSymbol(int64_t expiration, double strike, char callPut, const std::string& root) const { return {}; }
void NBComplexOptionOrderEntryImpl::SetContractFromFirstLeg() {  }
bool NBComplexOptionOrderEntryImpl::AllLegsShareContract() const { return false; }
void NBComplexOptionOrderEntryImpl::SetOrderMode(int32_t mode) {  }
void NBComplexOptionOrderEntryImpl::ShowSingleLegLayout() {  }
void NBComplexOptionOrderEntryImpl::ShowMultiLegLayout() {  }
void NBComplexOptionOrderEntryImpl::ResetStrategyChoice() {  }
void NBComplexOptionOrderEntryImpl::ApplyStrategySides() {  }
void NBComplexOptionOrderEntryImpl::ClearDerivedPrices() {  }
// Zero is a plain number here, not a marked failure: a caller cannot tell it from a price of zero.
double NBComplexOptionOrderEntryImpl::UnderlierPrice() const { return 0; }
double NBComplexOptionOrderEntryImpl::SpreadPrice(bool natural) const { return 0; }
double NBComplexOptionOrderEntryImpl::LegMarketValue(bool natural, bool buying, int32_t ratio, const MarketData::Data* quote) const { return 0; }
void NBComplexOptionOrderEntryImpl::UpdateDiagram() {  }
PLVisualParams NBComplexOptionOrderEntryImpl::BuildVisualParams() const { return {}; }
OptionProfitLoss NBComplexOptionOrderEntryImpl::BuildProfitLoss() const { return {}; }
// Runs as the Go button's click callback, and its result is handed back to ClickText as that
// callback's result.
bool NBComplexOptionOrderEntryImpl::OnGo(ClickText* button) { return true; }
void NBComplexOptionOrderEntryImpl::SendOrder() {  }
void NBComplexOptionOrderEntryImpl::SetStatusText(const std::string& text) {  }
void NBComplexOptionOrderEntryImpl::SetUnderlier(const std::string& symbol, bool valid) {  }
void NBComplexOptionOrderEntryImpl::WatchLegSymbol(const std::string& optionSymbol) {  }
bool NBComplexOptionOrderEntryImpl::FillLegLists(int leg) { return false; }
int NBComplexOptionOrderEntryImpl::FindLeg(const std::string& optionSymbol) const { return 0; }
void NBComplexOptionOrderEntryImpl::QueueGroupMessage(const Message* message) {  }
void NBComplexOptionOrderEntryImpl::ReleaseGroupMessages() {  }
void NBComplexOptionOrderEntryImpl::ArmRefresh() {  }
// The choose-only lists all end here through one shared callback, so the identifier must tell both
// the list and the row. A row's Call entry is row * 1000 + 500001: for row 2 that is 502001.
void NBComplexOptionOrderEntryImpl::OnMenuCommand(const std::string& caption, int32_t identifier) {  }
// SetSingleLegLists calls this to make a choice in code: kind is the list's base key, such as
// kRouteKey, leg is -1 for a list that belongs to no row, and index is the place in the name list.
void NBComplexOptionOrderEntryImpl::HandleMenuSelection(const std::string& caption, int32_t kind, int32_t leg, int32_t index) {  }
void NBComplexOptionOrderEntryImpl::OnSymbolEntered(const std::string& text, int32_t identifier) {  }
void NBComplexOptionOrderEntryImpl::SetQuantityText(const std::string& text) {  }
void NBComplexOptionOrderEntryImpl::StepQuantity(int32_t amount) {  }
bool NBComplexOptionOrderEntryImpl::ToggleEquityLeg(ClickText* button) { return true; }
bool NBComplexOptionOrderEntryImpl::UsesPlainSides() const { return false; }
void NBComplexOptionOrderEntryImpl::OnEquitySharesChanged(const std::string& text) {  }
void NBComplexOptionOrderEntryImpl::OnStopPriceText(const std::string& text) {  }
void NBComplexOptionOrderEntryImpl::AddLeg(char callPut, int64_t expiration, double strike, const std::string& root, int32_t contractSizeCode) {  }
void NBComplexOptionOrderEntryImpl::RemoveLeg(int row) {  }
// One callback serves the buttons of all rows and gets no row number, so the row can be told only
// from the button pointer.
bool NBComplexOptionOrderEntryImpl::OnLegButton(ClickText* button) { return true; }
// The identifier is kLegRatioId plus the row, as the constructor numbers the ratio boxes; the row
// is the identifier less that base.
void NBComplexOptionOrderEntryImpl::SetLegRatioText(const std::string& text, int32_t identifier) {  }
bool NBComplexOptionOrderEntryImpl::OnReverse(ClickText* button) { return true; }
// The Reset button passes false, after it has put the default order type back.
void NBComplexOptionOrderEntryImpl::ResetOrder(bool full) {  }
// The constructor calls this for each row with dropQuote true, after the rows' controls exist but
// before refreshTask and diagramTimer are made; a body must not count on those two.
void NBComplexOptionOrderEntryImpl::ClearRow(int row, bool dropQuote) {  }
int32_t NBComplexOptionOrderEntryImpl::LoadSavedSpreads() { return 0; }
int NBComplexOptionOrderEntryImpl::FindSavedSpread(const std::string& name) const { return 0; }
void NBComplexOptionOrderEntryImpl::DeleteSavedSpread(const std::string& name, int index) {  }
bool NBComplexOptionOrderEntryImpl::OnSaveAs(ClickText* button) { return true; }
// Called while the constructor is still running: the mode radio, the refresh task and the diagram
// timer do not exist yet at that point.
void NBComplexOptionOrderEntryImpl::RebuildSavedSpreadEntries() {  }
// Hooked to the net price box as its begin callback; the committed text takes another path, to
// CommitNetPriceText.
void NBComplexOptionOrderEntryImpl::OnPriceTyped(const std::string& text) {  }
void NBComplexOptionOrderEntryImpl::SetPriceText(const std::string& text) {  }
void NBComplexOptionOrderEntryImpl::StepPrice(double amount) {  }
// The row's price box calls this through a lambda that discards the returned number.
int NBComplexOptionOrderEntryImpl::OnLegPriceEdited(const std::string& text, int32_t identifier) { return 0; }
void NBComplexOptionOrderEntryImpl::SetLegPriceText(const std::string& text, int32_t identifier) {  }
void NBComplexOptionOrderEntryImpl::OnEquityPriceEdited(const std::string& text, int32_t identifier) {  }
void NBComplexOptionOrderEntryImpl::SetEquityPriceText(const std::string& text, int32_t identifier) {  }
void NBComplexOptionOrderEntryImpl::ApplyCOEStyle() {  }
void NBComplexOptionOrderEntryImpl::ApplyFonts() {  }

namespace coe {
double RoundHalfAway(double v, int decimals) { return v; }
std::string FormatDecimals(double v, int minDecimals, int maxDecimals) { return {}; }
double SafeMultiplier(double multiplier) { return multiplier; }
double LegMarketValue(bool natural, bool buying, int32_t ratio, const LegQuoteFigures& quote) { return 0; }
double SpreadPrice(bool natural, bool singleMode, const std::vector<SpreadLegValue>& optionLegs,
                   const std::optional<SpreadLegValue>& equityLeg) { return 0; }
OptionProfitLoss BuildProfitLoss(const ProfitLossInputs& in) { return {}; }
double DiagramScale(int32_t contractShares, double contractMultiplier) { return 1; }
// The answer is -1 without a call to enabled; as -1 is no valid index, a caller checks it before
// indexing.
int PickMiddleOut(int count, const std::function<bool(int)>& enabled) { return -1; }
// The list is built at the first call and lives until the program ends, so the reference may be
// kept. An empty list gives an empty drop list through EntriesFrom.
const std::vector<std::string>& StrategyNames() { static const std::vector<std::string> n; return n; }
int StrategyKindFromName(const std::string& name) { return -1; }
StrategyPlan PlanStrategy(int kind, const std::vector<StrategyLegIn>& legs) { return {}; }
SavedSpreadsRead ReadSavedSpreads(const std::string& text, std::tuple<int, int, int> today, const ExpiryDateOf& expiry) { return {}; }
std::string RemoveSavedSpreadText(const std::string& text, const std::string& name) { return text; }
std::string AppendSavedSpreadText(const std::string& text, const SavedSpread& spread) { return text; }
std::tuple<int, int, int> EasternDate(int64_t utcTicks) { return {1970, 1, 1}; }
// Having no date is told apart from a date by the empty optional, so has_value() comes before any
// use of the tuple.
std::optional<std::tuple<int, int, int>> OptionExpiryEasternDate(const std::string& symbol) { return std::nullopt; }
// One vector is shared by all callers and handed out for change. Adding or erasing records can
// invalidate references and iterators that a caller still holds.
std::vector<SavedSpread>& SavedSpreadRecords() { static std::vector<SavedSpread> r; return r; }
// The slot starts as an empty std::function; calling it before a clock is assigned throws
// std::bad_function_call. An assignment is seen by all later callers.
std::function<int64_t()>& SavedSpreadClock() { static std::function<int64_t()> c; return c; }
// Four is the place of "Day" in the constructor's list: IOC 0, 3 minutes 1, 1 hour 2, FOK 3, Day
// 4.
int TifPositionOfCode(int32_t code) { return 4; }
}  // namespace coe
