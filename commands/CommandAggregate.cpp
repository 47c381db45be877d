#include "commands/CommandAggregate.h"

#include <cmath>

#include "commands/QVConfigCommands.h"


namespace {
constexpr int32_t kTifMarketClose = 28801;
constexpr int32_t kTifMarketCloseCode = 99998;

std::vector<std::string> Joined(const std::vector<ExecutedPtr>& results,
                                std::vector<std::string> (ExecutedCommand::*part)() const) {
  std::vector<std::string> out;
  for (const auto& r : results) {
    auto p = ((*r).*part)();
    out.insert(out.end(), p.begin(), p.end());
  }
  return out;
}
}  // namespace

std::string ExecutedAggregate::GetErrorText() const {
  for (const auto& r : results)
    if (std::string text = r->GetErrorText(); !text.empty()) return text;
  return {};
}
std::vector<std::string> ExecutedAggregate::GetMessages() const { return Joined(results, &ExecutedCommand::GetMessages); }
std::vector<std::string> ExecutedAggregate::GetLogLines() const { return Joined(results, &ExecutedCommand::GetLogLines); }

void CommandAggregate::Init() {
  CommandTradingSimple::Init();
  RegisterParameter("COMMS", &commands_);
  RegisterParameter("OB", &overrideBid_);
  RegisterParameter("OP", &overridePrice_);
  RegisterParameter("OT", &overrideTif_);
  RegisterParameter("OS", &overrideSize_);
  RegisterParameter("OC", &overrideConfirm_);
}

void CommandAggregate::SetOverrides(bool bid, bool price, bool tif, bool size, bool confirm) {
  overrideBid_.Set(bid, true);
  overridePrice_.Set(price, true);
  overrideTif_.Set(tif, true);
  overrideSize_.Set(size, true);
  overrideConfirm_.Set(confirm, true);
}

std::shared_ptr<Command> CommandAggregate::Resolve(const std::string& name) const {
  QVConfigCommands* section = QVConfigCommands::current;
  std::shared_ptr<Command> found = section ? section->FindByDisplayText(name) : nullptr;
  if (!found) return nullptr;
  std::shared_ptr<Command> copy = found->CloneAsCommand();
  if (!copy) return nullptr;
  copy->SetName(name);
  if (auto* simple = dynamic_cast<CommandTradingSimple*>(copy.get())) {
    if (OverrideBid()) simple->SetBid(GetBid());
    if (OverridePrice()) {
      double shave = Shave();
      if (std::isnan(shave) || ValueText<double>::Differs(shave, simple->Shave())) simple->SetShave(shave);
      simple->SetPriceBase(PriceBase());
    }
    if (OverrideTif()) simple->SetTimeInForce(TimeInForce() == kTifMarketClose ? kTifMarketCloseCode : TimeInForce());
    if (OverrideSize()) {
      simple->SetSize1(Size1());
      simple->SetSize2(Size2());
    }
  }
  if (auto* confirmable = dynamic_cast<CommandConfirmable*>(copy.get()))
    if (OverrideConfirm() && confirmable->Confirm()) confirmable->SetConfirm(false);
  return copy;
}

const std::vector<std::shared_ptr<Command>>& CommandAggregate::ResolvedCommands(CommandEnvironment& env) const {
  using List = std::vector<std::shared_ptr<Command>>;
  if (List* cached = env.Find<List>("AGGCOMMANDS")) return *cached;
  List list;
  for (const std::string& name : commands_.value)
    if (auto c = Resolve(name)) list.push_back(std::move(c));
  return env.Store<List>("AGGCOMMANDS", std::move(list));
}

std::shared_ptr<Command> CommandAggregate::CloneAsCommand() const {
  if (commands_.value.size() == 1) {
    if (auto copy = Resolve(commands_.value[0])) {
      copy->SetName(copy->Name().empty() ? Name() : Name() + " = " + copy->Name());
      return copy;
    }
  }
  return Clone();
}

ExecutedPtr CommandAggregate::DoExecute(CommandEnvironment& env) {
  auto executed = std::make_shared<ExecutedAggregate>();
  for (const auto& command : ResolvedCommands(env)) {
    CommandEnvironment inner;
    inner.CopyContext(env);
    if (ExecutedPtr r = command->Run(inner)) executed->results.push_back(std::move(r));
  }
  if (executed->results.empty()) return nullptr;
  return executed;
}

int32_t CommandAggregate::GetBidOffer(CommandEnvironment& env) const {
  return static_cast<int32_t>(env.GetDouble("BIDOFFER", [this](CommandEnvironment& e) -> double {
    if (OverrideBid()) return GetBid() ? 1 : -1;
    int bids = 0, offers = 0;
    for (const auto& c : ResolvedCommands(e))
      if (auto* simple = dynamic_cast<const CommandTradingSimple*>(c.get())) (simple->GetBid() ? bids : offers)++;
    if (bids + offers == 0) return 0;
    if (!offers) return 1;
    if (!bids) return -1;
    return 0;
  }));
}

const char* CommandAggregate::BidOfferText(int32_t bidOffer) {
  return bidOffer > 0 ? "BID" : bidOffer < 0 ? "OFFER" : "---";
}

void CommandAggregate::FillOrderEntry(OrderEntryTarget& target, CommandEnvironment& env) const {
  CommandTradingSimple::FillOrderEntry(target, env);
  target.side = GetBidOffer(env);
  if (target.texts.empty()) target.texts.resize(1);
  target.texts[0] = Name();
}
