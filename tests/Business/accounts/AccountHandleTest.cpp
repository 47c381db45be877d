// The account handle: an account a shared pointer owns is held weakly (none once it has
// gone, or once its owner let it go with its deletion still queued); any other is the
// holder's owner's to keep alive and is answered as handed.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "AccountTestSupport.h"
#include "Business/accounts/AccountHandle.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeAccountServices.h"
#include "tests/support/FakeConfigHosts.h"

using nbrt::Observer;

using nbaccounts::Account;
using nbaccounts::AccountHandle;

namespace {

using namespace accttest;

TEST_F(AccountFixture, AHandleAnswersItsAccountWhileItsOwnerKeepsIt) {
  EXPECT_EQ(AccountHandle().Get(), nullptr);
  EXPECT_EQ(AccountHandle(nullptr).Get(), nullptr);

  // An account of the test's own, owned by no shared pointer.
  Account own(nbtest::PlainAccountServices(), nbtest::PlainAccountHost(), nbtest::QuietSectionHosts(), 2, "own", false);
  EXPECT_EQ(AccountHandle(&own).Get(), &own);

  // An account the application's way: its handle answers none once it has gone.
  std::shared_ptr<Account> shared = Observer::make_shared_d<Account>(nbtest::PlainAccountServices(), nbtest::PlainAccountHost(), nbtest::QuietSectionHosts(), 2, "shared", false);
  Account* const raw = shared.get();
  const AccountHandle held(raw);
  EXPECT_EQ(held.Get(), raw);
  shared.reset();
  PumpPending();
  EXPECT_EQ(held.Get(), nullptr);
}

TEST_F(AccountFixture, AnAccountLetGoWithItsDeletionQueuedIsHandedAsNone) {
  std::shared_ptr<Account> shared = Observer::make_shared_d<Account>(nbtest::PlainAccountServices(), nbtest::PlainAccountHost(), nbtest::QuietSectionHosts(), 2, "queued", false);
  Account* const raw = shared.get();
  const AccountHandle before(raw);
  // Let go on another thread: the account's deletion waits for its own strand.
  std::thread([&shared] { shared.reset(); }).join();
  const AccountHandle after(raw);
  EXPECT_EQ(before.Get(), nullptr);
  EXPECT_EQ(after.Get(), nullptr);
  PumpPending();
  EXPECT_EQ(after.Get(), nullptr);
}

}  // namespace
