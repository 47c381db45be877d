// Least forms of the reply handlers the intake dispatches to. Each moves to its own file
// (fills, cancels, start of day, acknowledgements, extension requests) as it is built there:
// delete its line here when it lands.
#include "Business/accounts/Account.h"
#include "Business/orders/SymData.h"

using namespace ExecutorMessages;

void Account::ProcessOnRspOrderExecuted(const MsgRspOrderExecuted&, const std::shared_ptr<const SymData>&) {}
void Account::ProcessComplexExecution(const ExecutionSet&, const std::shared_ptr<Order>&) {}
void Account::OnRspCancel(const std::shared_ptr<Order>&) {}
void Account::OnReqCancelOrder(const MsgReqCancelOrder&) {}
void Account::OnOrderReceived(const MsgRspOrderReceived&, double, double, const std::shared_ptr<const SymData>&) {}
void Account::OnCancelReply(const MsgRspCancel&) {}
void Account::OnCancelRejection(const MsgRspCancelRejection&) {}
void Account::OnKill(const MsgRspKill&) {}
void Account::OnOrderSent(const MsgRspOrderReceived&, double, double, const std::shared_ptr<const SymData>&) {}
void Account::OnComplexOrderSent(const MsgRspOrderReceived&, const std::vector<OrderLeg>&,
                                 const std::shared_ptr<const SymData>&) {}
void Account::OnExternalCreateOrder(const MsgReqCreateOrder&, const std::shared_ptr<const SymData>&) {}
void Account::OnExternalComplexCreateOrder(const MsgReqCreateOrder&, const std::vector<OrderLeg>&,
                                           const std::shared_ptr<const SymData>&) {}
void Account::OnOvernightPosition(const MsgRspOvernightPosition&, const std::shared_ptr<const SymData>&) {}
void Account::OnEstimatedOvernightPosition(const MsgRspEstPrevOvernightExec&, const std::shared_ptr<const SymData>&) {}
void Account::OnOvernightPL(const MsgRspOvernightPL&, const std::shared_ptr<const SymData>&) {}
void Account::OnMockExecution(const AccountMessages::MsgMockExec&, const std::shared_ptr<const SymData>&) {}
void Account::OnRemoteExecutionsEnd() { initialized = true; }
void Account::OnLocalEnd() {}
void Account::OnAccSendOrder(const Message&) {}
void Account::OnAccCancelOrder(const Message&) {}
void Account::OnAccCloseoutAll(const Message&) {}
void Account::OnAccCancelAll(const Message&) {}
void Account::OnSendOrderBasic(const Message&) {}
