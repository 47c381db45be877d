#include "Business/accounts/BPModel.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "Business/accounts/Account.h"
#include "Business/orders/BPAmount.h"
#include "Business/orders/Execution.h"
#include "Business/orders/SymData.h"
#include "config/QVConfig.h"
#include "config/QVConfigTrading.h"

namespace {
std::atomic<int64_t> g_equityRecords{0};
std::atomic<int64_t> g_optionRecords{0};

bool IsOptionSymbol(const std::string& symbol) { return !symbol.empty() && symbol[0] == '!'; }
}  // namespace

RequirementRecord EquityRequirementRecord(double p, double m, bool buyLike, bool overnight, double q,
                                          const BPCalcParameters& params) {
  RequirementRecord r;
  r.name = "equity" + std::to_string(++g_equityRecords);
  double v = p * q;
  double leverage = params.leverage > 0 ? params.leverage : 1.0;
  r.first = v * std::max(m / 100.0, 1.0 / leverage);
  if (!buyLike && p <= params.shortIDPriceThreshold) r.first *= params.shortIDThresholdFactor;
  double threshold = buyLike ? params.longPriceThreshold : params.shortPriceThreshold;
  double rate = buyLike ? (overnight ? params.maintLongMargin : params.initialLongMargin)
                        : (overnight ? params.maintShortMargin : params.initialShortMargin);
  r.second = p >= threshold ? v * rate : v;
  return r;
}

RequirementRecord OptionRequirementRecord(const BPFill& fill, const BPCalcParameters& params) {
  RequirementRecord r;
  r.name = "option" + std::to_string(++g_optionRecords);
  const Execution* e = fill.execution.get();
  if (!e) return r;
  double price = e->GetPrice();
  const OptionInfo* option = e->symData ? e->symData->option.get() : nullptr;
  if (!IsBuySide(e->side)) {
    double u = e->refPrice;
    double otm = 0;
    if (option) otm = option->putCall == 'P' ? u - option->strike : option->strike - u;
    double l = e->GetMarginRequirement(false) / 100.0;
    if (l < 0.25) l = params.uScale2;
    price += std::max(u * params.uScale1, std::max(0.0, l * u - otm));
  }
  double deliverable = option && option->contractDivisor > 0 ? option->contractDivisor : 1;
  double multiplier = option && option->contractMultiplier > 0 ? option->contractMultiplier : 1;
  r.first = fill.quantity / deliverable * price * multiplier;
  return r;
}

RequirementRecord EquityRequirementOfFill(const BPFill& fill, const BPCalcParameters& params) {
  const Execution* e = fill.execution.get();
  if (!e) return {};
  bool shortSale = fill.mode == 1 && !IsBuySide(e->side);
  return EquityRequirementRecord(e->GetPrice(), e->GetMarginRequirement(shortSale), IsBuySide(e->side), e->isOvernight,
                                 fill.quantity, params);
}

void BPModel::ModelUnderlier::Reset() {
  requirement = 0;
  for (const Fill& f : fills) requirement += f.requirement;
}

BPModel::BPModel(Account* account, std::shared_ptr<const BPCalcParameters> parameters, double base)
    : account_(account), parameters_(std::move(parameters)), base_(base) {
  if (!parameters_) parameters_ = std::make_shared<const BPCalcParameters>();
}

std::shared_ptr<BPModel> BPModel::Make(Account* account, std::shared_ptr<const BPCalcParameters> parameters,
                                       double base) {
  return std::shared_ptr<BPModel>(new BPModel(account, std::move(parameters), base));
}

std::shared_ptr<BPModel> BPModel::Fork() const {
  std::shared_ptr<BPModel> fork(new BPModel(*this));
  if (fork->parentOrders_) {
    fork->Materialize();  // a fork of a fork owns its orders
  } else {
    fork->parentOrders_ = orders_;
    fork->parentOrderSum_ = orderSum_;
    fork->parentOptionOrders_ = optionOrders_;
    fork->orders_ = std::make_shared<OrderMap>();
  }
  return fork;
}

BPModel::OrderMap& BPModel::MutableOrders() {
  if (orders_.use_count() > 1) orders_ = std::make_shared<OrderMap>(*orders_);
  return *orders_;
}

BPModel::UnderlierMap& BPModel::MutableUnderliers() {
  if (underliers_.use_count() > 1) underliers_ = std::make_shared<UnderlierMap>(*underliers_);
  return *underliers_;
}

void BPModel::Materialize() {
  if (!parentOrders_) return;
  auto merged = std::make_shared<OrderMap>(*parentOrders_);
  for (const auto& [number, order] : *orders_) (*merged)[number] = order;
  orders_ = std::move(merged);
  parentOrders_.reset();
  Recompute();
}

template <class F>
void BPModel::ForEachOrder(F fn) const {
  if (parentOrders_)
    for (const auto& [number, order] : *parentOrders_) fn(number, order);
  for (const auto& [number, order] : *orders_) fn(number, order);
}

void BPModel::SetParameters(std::shared_ptr<const BPCalcParameters> parameters) {
  if (!parameters) return;
  parameters_ = std::move(parameters);
  Materialize();
  for (auto& [number, order] : MutableOrders()) {
    double margin = SymData::GetMarginRequirement(order.symData.get(), {}, !order.buyLike);
    double q = order.shares * (order.symData ? order.symData->Multiplier() : 1);
    order.requirement = EquityRequirementRecord(order.price, margin, order.buyLike, false, q, *parameters_).first;
  }
  for (auto& [symbol, u] : MutableUnderliers())
    for (auto& f : u.fills) {
      BPFill fill{f.execution, f.quantity, 2};
      f.requirement = EquityRequirementOfFill(fill, *parameters_).first;
    }
  Recompute();
}

double BPModel::InUseFigure() const {
  return std::max(0.0, inUse_ - nightStart_) * parameters_->leverage + base_;
}

void BPModel::AddOrder(bool buyLike, int32_t shares, int32_t orderNumber, const std::shared_ptr<const SymData>& symData,
                       double bid, double ask, double price, std::string* report) {
  OrderEntry e;
  e.symData = symData;
  e.buyLike = buyLike;
  e.shares = std::abs(shares);
  e.price = price > 1e-8 ? price : (buyLike ? ask : bid);
  if (e.price >= 999999999.0) e.price = 0;
  double margin = SymData::GetMarginRequirement(symData.get(), {}, !buyLike);
  double q = e.shares * (symData ? symData->Multiplier() : 1);
  e.requirement = EquityRequirementRecord(e.price, margin, buyLike, false, q, *parameters_).first;
  if (report) *report += "Order " + std::to_string(orderNumber) + " requirement " + std::to_string(e.requirement) + "\n";
  if (parentOrders_ && parentOrders_->count(orderNumber)) Materialize();
  if (!parentOrders_) {
    MutableOrders()[orderNumber] = std::move(e);
    Recompute();
    return;
  }
  // A fork's own order: the sum moves by the difference, without a walk over the model.
  OrderMap& own = MutableOrders();
  auto it = own.find(orderNumber);
  if (it != own.end()) {
    inUse_ -= it->second.requirement;
    optionOrders_ -= it->second.symData && it->second.symData->option ? 1 : 0;
  }
  inUse_ += e.requirement;
  optionOrders_ += e.symData && e.symData->option ? 1 : 0;
  own[orderNumber] = std::move(e);
  ++recomputes_;
}

void BPModel::RemoveOrder(int32_t orderNumber) {
  Materialize();
  if (orders_->count(orderNumber) && MutableOrders().erase(orderNumber)) Recompute();
}

double BPModel::OrderRequirement(int32_t orderNumber) const {
  auto it = orders_->find(orderNumber);
  if (it != orders_->end()) return it->second.requirement;
  if (!parentOrders_) return 0;
  auto b = parentOrders_->find(orderNumber);
  return b == parentOrders_->end() ? 0 : b->second.requirement;
}

void BPModel::AddFill(const std::shared_ptr<Execution>& execution, const std::string& underlier) {
  if (!execution) return;
  ModelUnderlier& u = MutableUnderliers()[underlier];
  u.symbol = underlier;
  ModelUnderlier::Fill f;
  f.execution = execution;
  f.quantity = std::abs(execution->shares);
  f.requirement = FillBPValue(execution);
  u.fills.push_back(std::move(f));
  u.requirement += u.fills.back().requirement;  // the same sum as Reset(), without re-adding the day's fills
  Recompute();
}

BPModel::ModelUnderlier* BPModel::FindUnderlier(const std::string& symbol) {
  UnderlierMap& map = MutableUnderliers();
  auto it = map.find(symbol);
  return it == map.end() ? nullptr : &it->second;
}

double BPModel::FillBPValue(const std::shared_ptr<Execution>& execution) const {
  if (!execution) return 0;
  const BPCalcParameters& params = *parameters_;
  double shares = std::abs(static_cast<double>(execution->shares));
  const std::string& symbol = execution->symData ? execution->symData->symbol : std::string();
  RequirementRecord record;
  if (IsOptionSymbol(symbol)) {
    const OptionInfo* option = execution->symData ? execution->symData->option.get() : nullptr;
    double quantity = shares * (option ? option->contractMultiplier : 1);
    record = OptionRequirementRecord(BPFill{execution, quantity, 2}, params);
  } else {
    record = EquityRequirementOfFill(BPFill{execution, shares, 2}, params);
  }
  double figure = execution->isOvernight ? 0 : record.first;
  return figure * params.leverage * params.floatingMultiple;
}

void BPModel::Recompute() {
  ++recomputes_;
  // A fork's own orders never repeat its parent's: the parent's sums stand for its part.
  double orders = parentOrders_ ? parentOrderSum_ : 0;
  int32_t options = parentOrders_ ? parentOptionOrders_ : 0;
  for (const auto& [number, order] : *orders_) {
    orders += order.requirement;
    options += order.symData && order.symData->option ? 1 : 0;
  }
  if (!parentOrders_) orderSum_ = orders;
  optionOrders_ = options;
  double sum = orders;
  for (const auto& [symbol, u] : *underliers_) sum += u.requirement;
  inUse_ = sum;
}

void BPModel::Clear() {
  parentOrders_.reset();
  orders_ = std::make_shared<OrderMap>();
  orderSum_ = 0;
  optionOrders_ = 0;
  underliers_ = std::make_shared<UnderlierMap>();
  inUse_ = 0;
  nightStart_ = 0;
}

BPModel::ContractFigures BPModel::UnderlierContracts(const std::string& underlier) const {
  ContractFigures f;
  if (optionOrders_ == 0) return f;
  ForEachOrder([&](int32_t, const OrderEntry& order) {
    const SymData* data = order.symData.get();
    if (!data || !data->option || data->UnderlierOrSelf() != underlier) return;
    double contracts = order.shares;
    if (order.buyLike)
      f.longContracts += contracts;
    else if (data->GetOptionSide() == 'C')
      f.shortCalls += contracts;
    else
      f.shortPuts += contracts;
  });
  return f;
}

bool BPModel::ExceedsOptionLevel(const std::string& underlier) const {
  return optionLevelCheck && optionLevelCheck(UnderlierContracts(underlier));
}

void BPModel::RehedgeUnderlier(const std::string& underlier) {
  UnderlierMap& map = MutableUnderliers();
  auto it = map.find(underlier);
  if (it != map.end()) it->second.Rehedge();
  Recompute();
}

std::string BPModel::ToString(const std::string& underlier) const {
  std::string text = "Underlier " + underlier + " requirement in use " + std::to_string(inUse_);
  auto it = underliers_->find(underlier);
  if (it != underliers_->end()) text += ", underlier requirement " + std::to_string(it->second.requirement);
  return text;
}
