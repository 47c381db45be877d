// Least forms of the reply handlers the intake dispatches to. Each moves to its own file
// (fills, cancels, start of day, acknowledgements, extension requests) as it is built there:
// delete its line here when it lands.
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountImpl.h"
#include "Business/orders/SymData.h"

using namespace ExecutorMessages;

void Account::OnExternalComplexCreateOrder(const MsgReqCreateOrder&, const std::vector<OrderLeg>&,
                                           const std::shared_ptr<const SymData>&) {}
