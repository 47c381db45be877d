#pragma once
// One logon of one device to the executor for an account. It sends the logon and logoff
// once per cycle and, in multi-link mode, asks for write access: orders the account sends
// while the link lacks it wait here until it is granted (sent in order), refused or timed
// out (rejected locally with the reason).
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "runtime/NBPtr.h"

namespace nbaccounts {

class Account;

class AccountLink : public std::enable_shared_from_this<AccountLink> {
 public:
  AccountLink(int32_t linkId, std::string name, Account* account, Account* logonAccount, int32_t linkValue,
              bool multiLink);

  bool Logon();
  // The executor answered this link's logon: the links that log on with its account's logon
  // and waited for it log on now.
  void OnLogonAnswered(bool accepted);
  bool Logoff(const std::string& reason);
  bool RequestWriteAccess();
  void SendOrderOnWriteAccess(nbrt::NBPtr::buffer_ptr message);
  template <class It>
  void SendOrderOnWriteAccess(It first, It last) {
    bool arm = false;
    for (; first != last; ++first) arm |= Hold(*first);
    if (arm) ArmTimeout();
  }
  void OnWriteAccessGranted();
  void AbortPending(const std::string& reason);

  // "Access granted, sending:" line of one create request: tab, symbol, side, price, shares.
  static std::string OrderLine(const nbrt::NBPtr::buffer_ptr& message);
  // 1234.5 -> "1,234.50", 0.123456 -> "0.1235".
  static std::string FormatGroupedPrice(double price);

  std::deque<nbrt::NBPtr::buffer_ptr> pending;
  std::string name;
  Account* account;
  Account* logonAccount;
  int64_t created;
  int32_t writeAccess;
  int32_t linkId;
  int32_t linkValue;
  bool writeRequested = false;
  bool loggedOn = false;
  bool logonSent = false;

 private:
  // Posts now with write access, else holds; true when a new request wants its time-out.
  bool Hold(nbrt::NBPtr::buffer_ptr message);
  // The logon account's own link while this one must wait for its logon, else null.
  AccountLink* AwaitedLogon() const;
  void ArmTimeout();
  void OnTimeout(uint64_t request);

  uint64_t request_ = 0;  // the write request the time-out belongs to
  bool logonDenied_ = false;
  std::vector<std::weak_ptr<AccountLink>> awaiting_;  // links waiting for this one's logon
};

}  // namespace nbaccounts
