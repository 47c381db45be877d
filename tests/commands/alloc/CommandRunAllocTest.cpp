// What a run keeps costs no heap allocation of its own: the environment's values (under short
// and long keys, per symbol too, and copied into the run's own environment) live in the
// environment, and a clone's registration allocates nothing but its components (the room
// for its registry is made with the clone).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "commands/CommandCustom.h"
#include "commands/CommandEnvironment.h"
#include "tests/support/HeapAllocationCounter.h"

using nbui::frame::GroupMember;

using nbaccounts::Account;
using nbcommands::Command;
using nbcommands::CommandCustom;
using nbcommands::CommandEnvironment;
using nbcommands::MakeCommand;
using nbcommands::MakeCommandUnregistered;
namespace {

TEST(CommandRunAlloc, TheEnvironmentKeepsARunsValuesInItself) {
  CommandEnvironment caller;
  GroupMember* member = nullptr;
  auto shared = std::make_shared<int>(1);  // as the group and the quotes are held
  const long before = nbtest::ThreadAllocations();
  caller.Store<GroupMember*>("GROUPMEMBER", member);
  caller.Store<Account*>("ACCOUNT", nullptr);
  caller.Store<std::shared_ptr<int>>("GROUP", shared);
  caller.StoreForSymbol<std::shared_ptr<int>>("QUOTE", "AAPL", shared);
  caller.Store<std::string>("strOriginalType", "LIMIT");
  caller.Store<bool>("strOriginalSecondaryTypeKnown", true);  // a key past the short-string size
  for (const char* symbol : {"AAPL", "BRK.B", "!AAPL 260116C00150000"}) {
    caller.StoreForSymbol<double>("PRICE", symbol, 10.02);
    caller.StoreForSymbol<int>("SIZE", symbol, 100);
    caller.StoreForSymbol<char>("SIDE", symbol, 'B');
    caller.StoreForSymbol<bool>("SHOULDSEND", symbol, true);
  }
  CommandEnvironment run;
  run.CopyContext(caller);
  CommandEnvironment copy = caller;
  copy = run;
  const long after = nbtest::ThreadAllocations();
  EXPECT_EQ(after - before, 0);
  ASSERT_NE(caller.FindForSymbol<double>("PRICE", "!AAPL 260116C00150000"), nullptr);
  EXPECT_EQ(*caller.FindForSymbol<double>("PRICE", "!AAPL 260116C00150000"), 10.02);
  EXPECT_TRUE(copy.Has("ACCOUNT"));
  ASSERT_NE(copy.Find<std::shared_ptr<int>>("GROUP"), nullptr);
  EXPECT_EQ(*copy.Find<std::shared_ptr<int>>("GROUP"), shared);
  EXPECT_FALSE(copy.Has("strOriginalSecondaryTypeKnown"));  // not a context key
}

TEST(CommandRunAlloc, ACloneAllocatesOnlyItsComponentsWhenItRegisters) {
  auto configured = MakeCommand<CommandCustom>("BUY ARCA");
  const size_t parameters = configured->Parameters().size();
  ASSERT_GT(parameters, 20u);
  std::shared_ptr<Command> clone = configured->Clone();
  const long before = nbtest::ThreadAllocations();
  EXPECT_EQ(clone->Parameters().size(), parameters);  // the first look registers them
  const long registered = nbtest::ThreadAllocations() - before;
  // Each component its own object: no two commands share one.
  const size_t components =
      clone->PreComponents().size() + clone->CheckComponents().size() + clone->PostComponents().size();
  EXPECT_EQ(static_cast<size_t>(registered), components);
  EXPECT_EQ(clone->Parameter("MM"), clone->Parameters().find("MM")->second);
}

// A catalogue command made without registering registers on its first copy, so its clones
// cost what the clones of a registered command cost.
TEST(CommandRunAlloc, ClonesOfAnUnregisteredOriginalCostWhatClonesOfARegisteredOneCost) {
  auto registered = MakeCommand<CommandCustom>("BUY ARCA");
  auto lazy = MakeCommandUnregistered<CommandCustom>("BUY ARCA");
  EXPECT_FALSE(lazy->IsInitialised());
  auto cost = [](const Command& original) {
    const long before = nbtest::ThreadAllocations();
    std::shared_ptr<Command> clone = original.Clone();
    EXPECT_GT(clone->Parameters().size(), 20u);
    return nbtest::ThreadAllocations() - before;
  };
  cost(*lazy);  // the first copy registers the original
  EXPECT_TRUE(lazy->IsInitialised());
  cost(*registered);  // and the first copy of either lays out where its copies' registrations go
  EXPECT_EQ(cost(*lazy), cost(*registered));
  EXPECT_EQ(lazy->Parameters().size(), registered->Parameters().size());
}

}  // namespace
