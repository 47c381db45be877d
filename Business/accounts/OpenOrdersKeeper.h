#pragma once
// Mend: a list written only when the main frame goes leaves no file, or the previous
// session's, after a crash or a kill mid session.
// Keeps the open-orders file of an account current while the program runs, so that a crash or
// a kill at any moment (a fill storm, a dialog up, an extension that does not return) leaves
// the last state on disk. The first write comes at once, on the account's thread; after it every change of the
// account's orders and fills asks for a write, and the writes are coalesced to one each
// kWritePeriod: the text is made on the account's thread, the file replaced whole on a writer
// strand of its own, off the trading path. WriteNow, at the orderly stop, writes the account
// as it ends; a write asked for earlier never lands after it.
//
// Made and destroyed on the account's thread; the account outlives it.
#include <cstdint>
#include <memory>

#include "runtime/Observable.h"
#include "runtime/Observer.h"

namespace nbconfig { class QVConfig; }

namespace nbaccounts {

class Account;

class OpenOrdersKeeper final : public nbrt::Observer {
 public:
  static constexpr int64_t kWritePeriod = 5'000'000;  // 0.5 s in 100-ns ticks

  OpenOrdersKeeper(Account& account, const nbconfig::QVConfig& config);
  ~OpenOrdersKeeper() override;

  // Writes the account's list now, on this thread; false when it was not written.
  bool WriteNow();
  // Writes made so far (tests).
  uint64_t Writes() const;

  void HandleMessage(const nbrt::Message* message) override;
  std::string GetName() const override { return "OpenOrdersKeeper"; }

  struct Writer;

 private:
  void Schedule();
  void WriteLater();

  Account& account_;
  const nbconfig::QVConfig& config_;
  std::shared_ptr<Writer> writer_;
  nbrt::attachment attachment_;
  bool scheduled_ = false;
};

}  // namespace nbaccounts
