#pragma once
// Helpers shared by the account's reply handlers (fills, cancels, start of day,
// acknowledgements): texts of the buying-power model, notices in their message blocks.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Business/accounts/AccountMessages.h"
#include "Business/accounts/BPModel.h"
#include "runtime/NBPtr.h"

namespace nborders {
class Order;
struct SymData;
}  // namespace nborders

namespace nbaccounts {

class Account;
class BPModel;
class Position;

namespace account_replies {

// The field block of a notice made by its maker (null when no block was had).
template <class M>
M* Edit(nbrt::NBPtr::buffer_ptr& p) {
  return p ? const_cast<M*>(MessageIn<M>(p)) : nullptr;
}

// Text without trailing blanks.
std::string_view TrimRight(std::string_view text);
// The value with up to max decimals, at least min (trailing zeros beyond min dropped).
std::string Decimals(double v, int min, int max);

// The model's description of an underlier: its requirement and fills.
std::string ModelDescription(const Account& account, const std::shared_ptr<const nborders::SymData>& symData);
// The same for any model (the overnight and estimation models of the start of day).
std::string ModelDescription(const BPModel& model, const std::shared_ptr<const nborders::SymData>& symData);
// The order's working shares handed to the model again (a finished order leaves it); the
// model's report text.
std::string ModelTakeOrder(Account& account, const nborders::Order& order);
// Adds a working order to the model: a single order, or the legs of a multi-leg one.
void ModelAddOrder(BPModel& model, const nborders::Order& order);
// A multi-leg order's buying-power check: a fork of the account's model with the order's legs
// (to commit when the order is taken), or a clone without the replaced order (never committed);
// its text goes to the account log under "BP Check" when asked.
struct LegsCheck {
  bool sufficient = true;
  bool exceeds = false;
  double required = 0;   // what the order adds to the requirement in use
  double available = 0;  // the buying power
  BPModel::ContractFigures figures;
  std::string text;
  std::shared_ptr<BPModel> fork;  // empty for a replacement
};
LegsCheck CheckOrderLegs(Account& account, double quantity, const std::vector<ModelOrderLeg>& legs,
                         int32_t orderNumber, const std::shared_ptr<const nborders::SymData>& underlier,
                         int32_t replacedOrder = 0, bool log = true);
// The account's model made afresh from its positions' lots and its working orders, paired.
std::shared_ptr<BPModel> RebuildModel(Account& account, double nightMaintenanceStart);
// Logs the model's text under the category, then the underlier's description ("Current Model").
void LogModel(Account& account, const std::string& category, const std::string& text,
              const std::shared_ptr<const nborders::SymData>& symData);

// An order change notice of the kind with the shares it concerns.
nbrt::NBPtr::buffer_ptr OrderChange(Account& account, int32_t kind, const std::shared_ptr<nborders::Order>& order,
                              const std::shared_ptr<Position>& position, int32_t changeShares, bool historical = false,
                              std::string note = {});

}  // namespace account_replies

}  // namespace nbaccounts
