/*
 * Turns a list of configured command names into private copies with this command's side, price,
 * time in force, sizes and confirmation imposed, and runs them in list order. GetMembers is the
 * hub: the run, the side and the order descriptions read the list it stores in the environment, so
 * within one environment they work on the same copies. Each member then gets an inner environment
 * holding just the context of the outer one. A list of one name is replaced by its member in
 * CloneAsCommand, so DoExecute is not reached for it unless the name fails to resolve.
 */
#include "commands/CommandAggregate.h"

#include <cmath>

#include "commands/QVConfigCommands.h"
#include "runtime/TimeInForce.h"

using nbconfig::Value;

using nbrt::kTifGoodTillClose;
using nbrt::kTifSettingMarketDay;

namespace nbcommands {

namespace {
// Entries must not be null: each is dereferenced unchecked, which holds because DoExecute stores
// non-empty results only.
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

// Replaces all five flags at once, so a caller changing one must pass the current values of the
// others.
void CommandAggregate::SetOverrides(bool bid, bool price, bool tif, bool size, bool confirm) {
  overrideBid_.Set(bid, true);
  overridePrice_.Set(price, true);
  overrideTif_.Set(tif, true);
  overrideSize_.Set(size, true);
  overrideConfirm_.Set(confirm, true);
}

namespace {
// Copies the aggregate's parameter into the member's (only a real change is stored).
void Impose(const Command& from, Command& to, const char* key) {
  // Either command may lack the key; the member then keeps its own value.
  const Value* source = from.Parameter(key);
  if (Value* target = to.Parameter(key); source && target) target->AssignFrom(*source);
}
}  // namespace

std::shared_ptr<Command> CommandAggregate::GetMemberCommand(const std::string& name) const {
  QVConfigCommands* section = QVConfigCommands::current;
  std::shared_ptr<Command> found = section ? section->FindCommand(name) : nullptr;
  if (!found) return nullptr;
  std::shared_ptr<Command> copy = found->CloneAsCommand();
  if (!copy) return nullptr;
  // Set after cloning because a nested aggregate of one name returns a copy named "outer = inner";
  // the member goes by its listed name.
  copy->SetName(name);
  if (auto* simple = dynamic_cast<CommandTradingSimple*>(copy.get())) {
    if (OverrideBid()) simple->SetBuy(IsBuy() ? 'B' : 'S');
    if (OverridePrice()) {
      Impose(*this, *simple, "THROUGH");
      Impose(*this, *simple, "PB");
    }
    // The market-day setting is translated to good-till-close before it reaches a member; other
    // values pass unchanged.
    if (OverrideTif())
      simple->SetTimeInForce(TimeInForce() == kTifSettingMarketDay ? kTifGoodTillClose : TimeInForce());
    if (OverrideSize()) {
      Impose(*this, *simple, "OCS");
      Impose(*this, *simple, "CCS");
    }
  }
  // Confirmation is only switched off, never on. The flag starts as true, so members lose their
  // own confirmation unless "OC" is set to false.
  if (auto* confirmable = dynamic_cast<CommandConfirmable*>(copy.get()))
    if (OverrideConfirm() && confirmable->Confirm()) confirmable->SetConfirm(false);
  return copy;
}

const std::vector<std::shared_ptr<Command>>& CommandAggregate::GetMembers(CommandEnvironment& env) const {
  using List = std::vector<std::shared_ptr<Command>>;
  // An empty stored list does not count as prepared, so the names are looked up again on the next
  // call.
  if (List* cached = env.Find<List>("AGGCOMMANDS"); cached && !cached->empty()) return *cached;
  List list;
  for (const std::string& name : commands_.value)
    if (auto c = GetMemberCommand(name)) list.push_back(std::move(c));
  return env.Store<List>("AGGCOMMANDS", std::move(list));
}

std::shared_ptr<Command> CommandAggregate::CloneAsCommand() const {
  if (commands_.value.size() == 1) {
    if (auto copy = GetMemberCommand(commands_.value[0])) {
      // Aggregate "Exit" holding "Sell" yields a command named "Exit = Sell".
      copy->SetName(copy->Name().empty() ? Name() : Name() + " = " + copy->Name());
      return copy;
    }
  }
  return Clone();
}

ExecutedPtr CommandAggregate::DoExecute(CommandEnvironment& env) {
  auto executed = std::make_shared<ExecutedAggregate>();
  for (const auto& command : GetMembers(env)) {
    CommandEnvironment inner;
    inner.CopyContext(env);
    // A member's result is not examined, so a refusal does not stop the members after it.
    if (ExecutedPtr r = command->Run(inner)) executed->results.push_back(std::move(r));
  }
  if (executed->results.empty()) return nullptr;
  return executed;
}

int32_t CommandAggregate::GetBidOffer(CommandEnvironment& env) const {
  return static_cast<int32_t>(env.GetDouble("BIDOFFER", [this](CommandEnvironment& e) -> double {
    if (OverrideBid()) return GetBid() ? 1 : -1;
    int bids = 0, offers = 0;
    // Members that are not simple trading commands have no vote: two bids and one such member give
    // 1, two bids and one offer give 0.
    for (const auto& c : GetMembers(e))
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
  // The base fills first, since the side and first text it leaves are overwritten here.
  CommandTradingSimple::FillOrderEntry(target, env);
  target.side = GetBidOffer(env);
  if (target.texts.empty()) target.texts.resize(1);
  target.texts[0] = Name();
}

bool CommandAggregate::PreparePopup(OEPopup* popup, CommandEnvironment& env, bool fresh) {
  CommandTradingSimple::PreparePopup(popup, env, fresh);
  if (popup) {
    popup->SetSide(GetBidOffer(env));
    popup->SetTitle(0, Name());
  }
  return true;
}

CommandTrading::DescListPtr CommandAggregate::CollectOrderDescriptions(CommandEnvironment& env) {
  auto list = std::make_shared<DescList>();
  for (const auto& member : GetMembers(env)) {
    auto* trading = dynamic_cast<CommandTrading*>(member.get());
    if (!trading) continue;
    // A fresh environment per member keeps values cached for one, such as its side, from being
    // read by the next.
    CommandEnvironment inner;
    inner.CopyContext(env);
    DescListPtr descriptions = trading->GetOrderDescriptions(inner);
    if (descriptions) list->insert(list->end(), descriptions->begin(), descriptions->end());
  }
  return list;
}

}  // namespace nbcommands
