#include "commands/CommandSmart.h"

#include "commands/SupervisorMakers.h"
#include "config/QVConfig.h"
#include "config/QVConfigQuotes.h"

// The market sets start as the current quotes section's ECNs (futures venue aside) and NYSE
// inside market makers. A command made before the quote tables arrived reads them again
// when it runs.
CommandSmart::CommandSmart() {
  tif_.value = tif_.defaultValue = 28800;
  confirmsItself_ = true;
  ReadConfiguredSets();
}

void CommandSmart::ReadConfiguredSets() {
  QVConfigQuotes* quotes = QVConfig::current ? QVConfig::current->Quotes() : nullptr;
  if (!quotes) return;
  if (ecns_.fromConfiguration) {
    ecns_.value = std::set<std::string>(quotes->ECNs.value.begin(), quotes->ECNs.value.end());
    ecns_.value.erase("GBEX");
  }
  if (nyseMMs_.fromConfiguration)
    nyseMMs_.value = std::set<std::string>(quotes->NyseInsideMPs.value.begin(), quotes->NyseInsideMPs.value.end());
}

void CommandSmart::Init() {
  CommandTradingSimple::Init();
  RegisterParameter("C", &confirm_);
  RegisterParameter("THROUGH", &through_);
  RegisterParameter("ECNs", &ecns_);
  RegisterParameter("NYSEMMs", &nyseMMs_);
  RegisterParameter("SOES", &soes_);
  RegisterParameter("AL", &allowance_);
  RegisterParameter("TARG", &target_);
  RegisterParameter("MINSZ", &minimumSize_);
  RegisterParameter("PR", &postRoute_);
}

std::shared_ptr<Command> CommandSmart::Clone() const {
  auto copy = std::static_pointer_cast<CommandSmart>(CloneOf(*this));
  if (!(copy->Allowance() >= -1000 && copy->Allowance() <= 1000)) copy->allowance_.Set(0, false);
  return copy;
}

// The supervisors' library makes and launches the supervisor.
ExecutedPtr CommandSmart::DoExecute(CommandEnvironment& env) {
  ReadConfiguredSets();
  auto& maker = SupervisorMakers::Instance().smart;
  return maker ? maker(*this, env) : SupervisorMakers::Unavailable();
}
