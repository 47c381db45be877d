// The command base: registry and copies, the run pipeline with its components, permission
// check and trace lines, the environment's fallbacks and caches, visitors, and the manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Business/marketdata/MarketDataHost.h"
#include "Business/marketdata/Quote.h"
#include "CommandsTestSupport.h"
#include "commands/CommandManager.h"
#include "commands/CommandNull.h"
#include "commands/CommandStop.h"
#include "commands/CommandWMessage.h"
#include "commands/QVPermissions.h"
#include "config/ValueAtomic.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "tests/support/NoCurrentConfig.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::Group;
using nbui::frame::GroupMemberWindow;
using nbui::frame::GroupMember;

using nbaccounts::Account;
using nbconfig::QVConfig;
using nbconfig::Value;
using nbconfig::ValueBool;
using nbconfig::ValueString;
using nbmarketdata::EraseTierSize;
using nbmarketdata::Quote;
using nbcommands::Command;
using nbcommands::CommandComponent;
using nbcommands::CommandEnvironment;
using nbcommands::CommandManager;
using nbcommands::CommandMisc;
using nbcommands::CommandNull;
using nbcommands::CommandStop;
using nbcommands::CommandVisitorHierarchical;
using nbcommands::CommandWMessage;
using nbcommands::ExecutedCommand;
using nbcommands::ExecutedCommandSimple;
using nbcommands::ExecutedNull;
using nbcommands::ExecutedPtr;
using nbcommands::MakeCommand;
using nbcommands::QVPermissions;
using nbcommands::ToText;

using cmdtest::Trader;

namespace {

using Journal = std::shared_ptr<std::vector<std::string>>;

// A step that records its name and answers a result when told to.
class JournalStep : public CommandComponent {
 public:
  // The journal is held by shared pointer, so steps made by one command write into that command's
  // own list, in the order they run.
  JournalStep(std::string name, Journal journal, bool answers)
      : name_(std::move(name)), journal_(std::move(journal)), answers_(answers) {}
  // The null answer lets the run go on. A non-null one carries the step's name as its error text,
  // which lets a test tell who answered.
  ExecutedPtr Run(CommandEnvironment&) override {
    journal_->push_back(name_);
    return answers_ ? std::make_shared<ExecutedCommandSimple>(name_) : nullptr;
  }

 private:
  std::string name_;
  Journal journal_;
  bool answers_;
};

// A command whose steps, answers and sightings are set by the test.
class Probe : public Command {
 public:
  explicit Probe(std::string_view name = "Probe") : Command(name) {}
  // The implicit copy constructor copies the journal pointer and not the list, so a copy records
  // into its original's journal, and its seen hook still reaches the test's locals.
  std::shared_ptr<Command> Clone() const override { return CloneOf(*this); }
  std::string GetType() const override { return "Probe"; }
  // The steps are built here from pre, check, post and answerAt, so a test must fill these before
  // the first run. Changing answerAt later would still affect Step but not the components already
  // made.
  void Init() override {
    Command::Init();
    RegisterParameter("TXT", &text);
    RegisterParameter("F", &flag);
    for (const auto& s : pre) AddPreComponent(std::make_unique<JournalStep>(s, journal, s == answerAt));
    for (const auto& s : check) AddCheckComponent(std::make_unique<JournalStep>(s, journal, s == answerAt));
    // A post step named "post!" answers whatever answerAt says, because a post answer becomes a
    // child and does not end the run.
    for (const auto& s : post) AddPostComponent(std::make_unique<JournalStep>(s, journal, s == answerAt || s == "post!"));
  }
  ExecutedPtr Validate(CommandEnvironment& env) override { return Step("validate", env); }
  // The hook runs before anything is decided, so it sees the environment also when a preset result
  // is returned. In that case "do" is not written to the journal.
  ExecutedPtr DoExecute(CommandEnvironment& env) override {
    seen(env);
    if (result) return result;
    return Step("do", env);
  }
  // This does not go through Step: answerAt has no effect here, and postResult alone decides
  // whether there is an answer.
  ExecutedPtr PostExecute(CommandEnvironment& env) override {
    journal->push_back("postExecute");
    return postResult ? std::make_shared<ExecutedCommandSimple>("postExecute") : nullptr;
  }
  std::string GetTraceSuffix() const override { return suffix; }

  ValueString text{""};
  ValueBool flag{false};
  std::vector<std::string> pre, check, post;
  // answerAt names the step that ends the run. A non-empty suffix is logged as a second trace
  // line.
  std::string answerAt, suffix;
  bool postResult = false;
  ExecutedPtr result;
  Journal journal = std::make_shared<std::vector<std::string>>();
  // The default does nothing but must be there, since DoExecute calls the hook unchecked and an
  // empty std::function would throw.
  std::function<void(CommandEnvironment&)> seen = [](CommandEnvironment&) {};

 private:
  // Journals first and answers second, so the step that ends a run is itself the last entry in the
  // journal.
  ExecutedPtr Step(const std::string& name, CommandEnvironment&) {
    journal->push_back(name);
    return name == answerAt ? std::make_shared<ExecutedCommandSimple>(name) : nullptr;
  }
};

// The defaulted comparison lets a test compare the whole log at once, which checks the order and
// the absence of extra lines too.
struct Logged {
  std::string category, text;
  bool operator==(const Logged&) const = default;
};
struct Posted {
  std::string text;
  int category;
  uint32_t colour;
  bool operator==(const Posted&) const = default;
};

// Collects what the fake host's output is given. The two vectors are declared before groups and so
// are destroyed after it, which keeps the targets of the hooks alive as long as the host.
struct CommandRun : ::testing::Test {
  CommandRun() {
    groups.Output().log = [this](const std::string& c, const std::string& t) { logged.push_back({c, t}); };
    groups.Output().post = [this](const std::string& t, int c, uint32_t colour) {
      posted.push_back({t, c, colour});
    };
  }
  std::vector<Logged> logged;
  std::vector<Posted> posted;
  nbtest::FakeCommandGroupHost groups;
};

// Stand-ins for groups, members and accounts, compared by address only.
int g_tokens[8];
// The result is an address inside g_tokens and no real T, so it may be compared but never
// dereferenced. The index must be 0 to 7, and equal indexes give equal pointers.
template <class T>
T* Token(int i) {
  return reinterpret_cast<T*>(&g_tokens[i]);
}
// Uses the aliasing constructor with an empty owner: get() returns the token, nothing is counted,
// and no deleter ever runs on the fake group. Two calls with one index compare equal.
std::shared_ptr<Group> GroupToken(int i) { return std::shared_ptr<Group>(std::shared_ptr<void>(), Token<Group>(i)); }

}  // namespace

// No step before the post steps answers here, so the run reaches its end and makes the result
// itself.
TEST_F(CommandRun, StepsRunInOrderAndPostResultsBecomeChildren) {
  auto probe = std::make_shared<Probe>();
  probe->SetDescription("Buy it");
  probe->pre = {"pre1", "pre2"};
  probe->check = {"check"};
  probe->post = {"post!", "post2"};
  probe->postResult = true;
  CommandEnvironment env;
  ExecutedPtr r = probe->Run(env);
  EXPECT_EQ(*probe->journal,
            (std::vector<std::string>{"pre1", "pre2", "validate", "check", "do", "post!", "post2", "postExecute"}));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->description, "Buy it");
  EXPECT_EQ(r->GetMessages(), std::vector<std::string>{""});
  // Four things ran after "do" or around it, yet there are two children: "post2" returned null and
  // leaves none. The children keep the order in which the answers came.
  ASSERT_EQ(r->children.size(), 2u);
  EXPECT_EQ(r->children[0]->GetErrorText(), "post!");
  EXPECT_EQ(r->children[1]->GetErrorText(), "postExecute");
}

// Each case names one step as the answering one and expects the journal to stop there. An answer
// from "do" also skips the post steps and PostExecute, which is why "post" appears in none of the
// expected journals.
TEST_F(CommandRun, AnAnswerEndsTheRunWithTheDescriptionSet) {
  struct Case {
    std::string at;
    std::vector<std::string> journal;
  };
  for (const Case& c : std::vector<Case>{{"pre1", {"pre1"}},
                                         {"validate", {"pre1", "validate"}},
                                         {"check", {"pre1", "validate", "check"}},
                                         {"do", {"pre1", "validate", "check", "do"}}}) {
    auto probe = std::make_shared<Probe>();
    probe->pre = {"pre1"};
    probe->check = {"check"};
    probe->post = {"post"};
    probe->answerAt = c.at;
    ExecutedPtr r = probe->Run(CommandEnvironment());
    EXPECT_EQ(*probe->journal, c.journal) << c.at;
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetErrorText(), c.at);
    // No description was set, so the command's name stands in for it.
    EXPECT_EQ(r->description, "Probe");
  }
  // Ending early writes no trace line.
  EXPECT_TRUE(logged.empty());
}

TEST_F(CommandRun, PermissionRefusalStopsBeforeLaterChecks) {
  bool granted = false;
  // The predicate captures granted by reference, so the test can change the outcome between two
  // runs of one command without registering again.
  const int32_t id = QVPermissions::RegisterPredicate([&](nbconfig::QVConfig*) { return granted; });
  auto probe = std::make_shared<Probe>();
  probe->SetDescription("Buy it");
  probe->check = {"check"};
  // The permission is the predicate's id with a further bit set, to show that the lookup ignores
  // that bit.
  probe->SetPermission(static_cast<uint32_t>(id) | 0x1000000u);
  ExecutedPtr r = probe->Run(CommandEnvironment());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->GetMessages(), std::vector<std::string>{"Cannot Executed Buy it, Lacking Permissions"});
  EXPECT_EQ(r->GetLogLines(), r->GetMessages());
  // Validate has run but "check" has not: the permission check sits in front of the check
  // components the command adds in its own Init.
  EXPECT_EQ(*probe->journal, std::vector<std::string>{"validate"});
  EXPECT_TRUE(logged.empty());

  granted = true;  // bit 24 takes no part in the test
  EXPECT_TRUE(probe->Run(CommandEnvironment())->GetErrorText().empty());
}

TEST_F(CommandRun, TraceLineAndSuffix) {
  // Runs of the test's manager: the trace goes to its output.
  auto run = [this] {
    // A fresh environment for each run keeps values cached by one run out of the next. Without the
    // manager there would be no output here to trace to.
    CommandEnvironment env;
    env.SetManager(&groups.Manager());
    return env;
  };
  auto probe = std::make_shared<Probe>();
  probe->text.Set("a,b");
  probe->Run(run());
  probe->SetDescription("Buy it");
  probe->suffix = "more";
  probe->Run(run());
  probe->SetDescription("Probe");
  probe->suffix.clear();
  probe->Run(run());
  // Parameters are listed by key and not in order of registration, so F precedes TXT, and the
  // comma in the value is not escaped as it would be in ToText. A description that differs from
  // the name is added after a slash and becomes the category. One equal to the name, as in the
  // third run, is not repeated.
  EXPECT_EQ(logged, (std::vector<Logged>{{"Probe", "Probe:F=0 TXT=a,b "},
                                         {"Buy it", "Probe/Buy it:F=0 TXT=a,b "},
                                         {"Buy it", "more"},
                                         {"Probe", "Probe:F=0 TXT=a,b "}}));

  // Without a name the trace uses a placeholder, while the description stays empty. Once a name is
  // set, the description falls back to it.
  Probe unnamed("");
  EXPECT_EQ(unnamed.GetTraceName(), "COMMAND?");
  EXPECT_EQ(unnamed.GetDescription(), "");
  unnamed.SetName("N");
  EXPECT_EQ(unnamed.GetDescription(), "N");
}

// Run works on an environment of its own and takes over just the context. Symbol, tier, price and
// the quote list describe the caller's command and must not leak into this one.
TEST_F(CommandRun, RunPassesOnlyTheContextKeys) {
  CommandEnvironment caller;
  auto quote = nbmarketdata::NoSessionMarketData().Quotes().Get("IBM", true);
  caller.SetQuoteAndAccount(quote, Token<Account>(1));
  caller.SetGroup(GroupToken(2), Token<GroupMember>(3));
  caller.SetString("strOriginalType", "LIMIT");
  caller.SetString("SYMBOL", "XYZ");
  caller.Store<uint32_t>("TIER", 7);
  // Values kept per symbol are stored apart from the plain key, so this one needs its own lookup
  // below.
  caller.StoreForSymbol<uint32_t>("TIER", "IBM", 7);
  caller.SetString("PRICE", "1");

  auto probe = std::make_shared<Probe>();
  std::vector<std::string> present;
  // The checks happen inside the run because its environment is not reachable from outside. The
  // Has lookups come before the getters, since a getter may store its fallback and make a key
  // appear.
  probe->seen = [&](CommandEnvironment& env) {
    for (const char* key : {"GROUP", "GROUPMEMBER", "QUOTE", "QUOTES", "ACCOUNT", "strOriginalType", "SYMBOL", "TIER",
                            "PRICE"})
      if (env.Has(key)) present.push_back(key);
    if (env.FindForSymbol<uint32_t>("TIER", "IBM")) present.push_back("TIER/IBM");
    EXPECT_EQ(env.GetQuote(), quote);
    EXPECT_EQ(env.GetAccount(), Token<Account>(1));
  };
  probe->Run(caller);
  // The order is that of the key list in the hook and says nothing about the order in the
  // environment.
  EXPECT_EQ(present, (std::vector<std::string>{"GROUP", "GROUPMEMBER", "QUOTE", "ACCOUNT", "strOriginalType"}));
}

TEST_F(CommandRun, CopiesTakeTheLinksAndApplyThemOnTheirFirstRunOnly) {
  ValueString linked{""};
  linked.Set("from settings");
  ValueString stray{"x"};
  auto probe = std::make_shared<Probe>();
  probe->text.Set("own");
  // The link is a pointer to the settings value, not its text, so linked has to outlive the
  // commands that hold it. The second link names a key the command does not register.
  probe->SetStoredParameter("TXT", &linked);
  probe->SetStoredParameter("NOPE", &stray);
  probe->Init();
  probe->SetPermission(0);

  // The original is already initialised, yet its copy starts uninitialised and without components.
  // It would otherwise carry steps built for another object, and its own Init would add them a
  // second time.
  auto copy = std::static_pointer_cast<Probe>(probe->Clone());
  EXPECT_FALSE(copy->IsInitialised());
  EXPECT_TRUE(copy->CheckComponents().empty());
  EXPECT_EQ(copy->StoredParameters().size(), 2u);
  EXPECT_EQ(copy->text.value, "own");

  // The first run initialises the copy, writes the linked text over its "own", and then drops the
  // links. "NOPE" matches no parameter and is dropped as well.
  copy->Run(CommandEnvironment());
  EXPECT_EQ(copy->text.value, "from settings");
  EXPECT_TRUE(copy->StoredParameters().empty());
  EXPECT_EQ(copy->CheckComponents().size(), 1u);  // the permission check, made once
  // With the links gone, a later change in the settings no longer reaches this copy, and a value
  // set on it by hand survives the second run.
  linked.Set("changed");
  copy->text.Set("mine");
  copy->Run(CommandEnvironment());
  EXPECT_EQ(copy->text.value, "mine");
  EXPECT_EQ(copy->CheckComponents().size(), 1u);
  // The configured command keeps its value and its links.
  EXPECT_EQ(probe->text.value, "own");
  EXPECT_EQ(probe->StoredParameters().size(), 2u);
}

// A command whose copies register the keys of the next plan in the list (the last plan
// repeats): each copy's registry holds exactly its own registrations, on its own values.
class Replanned : public Command {
 public:
  // The list of plans must hold at least one entry, because the copy constructor subtracts one
  // from its unsigned size.
  explicit Replanned(std::vector<std::vector<std::string>> plans) : plans_(std::move(plans)) {}
  // values_ is left out on purpose of the copying: each copy starts with fresh empty values. With
  // three plans, generations 1, 2 and 3 use plans 1, 2 and 2.
  Replanned(const Replanned& other)
      : Command(other), plans_(other.plans_), plan_(std::min(other.plan_ + 1, other.plans_.size() - 1)) {}
  std::shared_ptr<Command> Clone() const override { return CloneOf(*this); }
  std::string GetType() const override { return "Replanned"; }
  // The first letter of the key picks the slot, so "C" registers values_[2]. Keys must begin with
  // A to D, as there are four slots.
  void Init() override {
    Command::Init();
    for (const std::string& key : plans_[plan_]) RegisterParameter(key, &values_[key.front() - 'A']);
  }
  // Gives the address a registration should point to, so that a pointer left over from the
  // original shows up as a mismatch.
  const Value* ValueOf(const std::string& key) const { return &values_[key.front() - 'A']; }

 private:
  std::vector<std::vector<std::string>> plans_;
  size_t plan_ = 0;
  ValueString values_[4]{ValueString{""}, ValueString{""}, ValueString{""}, ValueString{""}};
};

TEST(CommandRegistry, CopiesHoldTheirOwnRegistrationsWhateverTheirOriginalRegistered) {
  using Plans = std::vector<std::vector<std::string>>;
  const Plans table[] = {
      {{"C", "A", "B"}, {"C", "A", "B"}},       // the same keys in the same order
      {{"C", "A", "B"}, {"A", "B", "C"}},       // in another order
      {{"C", "A", "B"}, {"C", "A"}},            // fewer
      {{"C", "A"}, {"C", "A", "D", "B"}},       // more
      {{"C", "A", "B"}, {"C", "D", "B"}, {"B", "C"}},  // a copy of a copy that went its own way
      {{"B", "A", "B"}, {"B", "A", "B"}},       // a key registered twice
  };
  for (const Plans& plans : table) {
    auto original = MakeCommand<Replanned>(plans);
    std::shared_ptr<Command> copy = original;
    // Counts one generation past the last plan: with two plans, generation 2 repeats plan 1, which
    // covers a copy whose original registered the same keys.
    for (size_t generation = 1; generation <= plans.size(); ++generation) {
      copy = copy->Clone();
      const auto& self = static_cast<const Replanned&>(*copy);
      std::vector<std::string> expected = plans[std::min(generation, plans.size() - 1)];
      // The registry is ordered by key and holds a key once, so the plan is brought to that form
      // first: B, A, B becomes A, B.
      std::sort(expected.begin(), expected.end());
      expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
      std::vector<std::string> keys;
      for (const auto& [key, value] : copy->Parameters()) {
        keys.push_back(key);
        // Compares addresses. Equal texts would prove nothing here, since the values of original
        // and copy both start empty.
        EXPECT_EQ(value, self.ValueOf(key)) << key;
      }
      EXPECT_EQ(keys, expected) << plans[0].size() << " keys first, generation " << generation;
      // Through the copy's own values only.
      copy->ApplyParameterText("Replanned:" + expected.front() + ":set,");
      EXPECT_EQ(copy->Parameter(expected.front())->ToText(), "set");
      // The original may not have the key at all, as when a later plan adds one, and that counts
      // as untouched.
      EXPECT_EQ(original->Parameter(expected.front()) ? original->Parameter(expected.front())->ToText() : "", "");
    }
  }
}

TEST_F(CommandRun, ParameterTextRules) {
  auto probe = std::make_shared<Probe>();
  // Values at their default are left out, so a new command writes nothing after its type.
  EXPECT_EQ(probe->ToText(), "Probe:");
  // The part before the first colon is skipped without being compared to the type. Of the two TXT
  // items the later one wins, and the unknown key and the empty key are passed over.
  probe->ApplyParameterText("Whatever:TXT:one,F:1,TXT:two,NOPE:3,:4,");
  EXPECT_EQ(probe->text.value, "two");
  EXPECT_TRUE(probe->flag.value);
  // A key without a value clears the parameter and does not leave the old "two" in place.
  probe->ApplyParameterText("Probe:TXT");
  EXPECT_EQ(probe->text.value, "");
  probe->ApplyParameterText("TXT");  // no ":": nothing
  probe->ApplyParameterText("x:TXT:a\\2Cb");
  // Here TXT stands in the place of the type and "zzz" is read as a key, so the text keeps "a,b"
  // from the line before.
  probe->ApplyParameterText("TXT:zzz");
  EXPECT_EQ(probe->text.value, "a,b");
  // The flag is still set from the first text. Items are written by key, each closed by a comma,
  // which is why the comma inside the value must be escaped.
  EXPECT_EQ(probe->ToText(), "Probe:F:1,TXT:a\\2Cb,");
  EXPECT_EQ(ToText(std::shared_ptr<Command>()), "");
}

namespace {
struct ClassNames : CommandVisitorHierarchical {
  using CommandVisitorHierarchical::Visit;
  // Declaring these overrides would hide the base's other Visit overloads, hence the using
  // declaration above them.
  void Visit(const std::shared_ptr<CommandStop>&) override { seen.push_back("Stop"); }
  void Visit(const std::shared_ptr<Command>& c) override { seen.push_back("Command:" + c->GetType()); }
  std::vector<std::string> seen;
};
}  // namespace

// CommandStop has an override of its own in ClassNames. The other classes have none and climb to
// the one for Command.
TEST_F(CommandRun, VisitorsArriveAtTheClassOrItsBase) {
  ClassNames names;
  MakeCommand<CommandStop>()->Accept(names);
  MakeCommand<CommandWMessage>()->Accept(names);
  std::make_shared<Probe>()->Accept(names);
  CommandNull::Instance()->Accept(names);
  EXPECT_EQ(names.seen, (std::vector<std::string>{"Stop", "Command:WMessage", "Command:Probe", "Command:Null"}));
  // Accept hands the visitor a shared pointer to the command itself, which an object on the stack
  // does not have.
  Probe unowned;
  EXPECT_THROW(unowned.Accept(names), std::bad_weak_ptr);
}

TEST_F(CommandRun, NullCommandRunsWithoutTrace) {
  const auto& null = CommandNull::Instance();
  EXPECT_TRUE(null->IsNull());
  EXPECT_EQ(null->Name(), "Null");
  ExecutedPtr r = null->Run(CommandEnvironment());
  EXPECT_TRUE(dynamic_cast<ExecutedNull*>(r.get()));
  EXPECT_TRUE(logged.empty());
}

TEST(CommandEnvironmentTest, FallbacksWithoutContext) {
  const nbtest::TestCommandManager commands;
  CommandEnvironment env;
  EXPECT_EQ(env.GetQuote(), nullptr);
  // A quote that was not found is not stored, so the key stays absent after the getter has run.
  EXPECT_FALSE(env.Has("QUOTE"));
  EXPECT_TRUE(env.GetQuotes()->empty());
  EXPECT_EQ(env.GetSymbol(), "");
  EXPECT_EQ(env.GetTier(), 100u);
  EXPECT_EQ(env.GetWeight("IBM"), 1);
  EXPECT_EQ(env.GetGroupMember(), nullptr);
  EXPECT_EQ(env.GetGroupMemberWindow(), nullptr);
  // The group member behaves otherwise: its null answer is cached by the getter above and then
  // copied as context. Has therefore tells that the key is stored, not that there is a member.
  CommandEnvironment next;
  next.CopyContext(env);
  EXPECT_TRUE(next.Has("GROUPMEMBER"));
  EXPECT_EQ(*next.Find<GroupMember*>("GROUPMEMBER"), nullptr);
  // The key is absent, so the maker is called, and the one passed here is an empty std::function.
  EXPECT_THROW(env.Get<int>("X", {}), std::bad_function_call);
}

// The window accessors fall back to group 0's search also when the environment's group finds
// no window; the answer is kept, a second call searches no more.
TEST(CommandEnvironmentTest, WindowAccessorsFallBackToGroupZeroWhenTheGroupFindsNone) {
  nbtest::FakeCommandGroupHost groups;
  const std::shared_ptr<Group> own = GroupToken(1), zero = GroupToken(2);
  GroupMemberWindow* const found = Token<GroupMemberWindow>(3);
  std::vector<std::pair<const Group*, bool>> searched;
  // Group 0 is the one group that has a window, so the answer can only come from the fallback.
  groups.groupNumbered = [&](int number) { return number == 0 ? zero : nullptr; };
  groups.groupWindow = [&](const std::shared_ptr<Group>& g, bool level2) -> GroupMemberWindow* {
    searched.emplace_back(g.get(), level2);
    return g == zero ? found : nullptr;
  };
  for (bool level2 : {false, true}) {
    SCOPED_TRACE(level2);
    // The list is shared by both passes, and the size check below counts the searches of one pass.
    searched.clear();
    CommandEnvironment env;
    env.SetManager(&groups.Manager());
    env.Store<std::shared_ptr<Group>>("GROUP", own);
    GroupMemberWindow* w = level2 ? env.GetGroupMemberLevel2() : env.GetGroupMemberWindow();
    EXPECT_EQ(w, found);
    // The environment's own group is asked first and group 0 after it, both with the same level2
    // flag.
    EXPECT_EQ(searched, (std::vector<std::pair<const Group*, bool>>{{own.get(), level2}, {zero.get(), level2}}));
    EXPECT_EQ(level2 ? env.GetGroupMemberLevel2() : env.GetGroupMemberWindow(), found);
    EXPECT_EQ(searched.size(), 2u);
  }
}

TEST(CommandEnvironmentTest, TypedCachesSymbolsAndTiers) {
  auto ibm = nbmarketdata::NoSessionMarketData().Quotes().Get("IBM", true);
  auto msft = nbmarketdata::NoSessionMarketData().Quotes().Get("MSFT", true);
  // Tier sizes are kept by symbol outside the environment, so the test erases them at its end to
  // keep them from other tests.
  Quote::SetTierSize("IBM", 500);
  Quote::SetTierSize("MSFT", 200);

  CommandEnvironment one;
  // With no single symbol set, the name comes from the quote list: one quote gives its symbol, two
  // give "MULTIPLE".
  one.Store("QUOTES", std::make_shared<CommandEnvironment::QuoteList>(CommandEnvironment::QuoteList{ibm}));
  EXPECT_EQ(one.GetSymbol(), "IBM");
  CommandEnvironment two;
  two.Store("QUOTES", std::make_shared<CommandEnvironment::QuoteList>(CommandEnvironment::QuoteList{ibm, msft}));
  EXPECT_EQ(two.GetSymbol(), "MULTIPLE");

  CommandEnvironment env;
  env.SetMarketData(&nbmarketdata::NoSessionMarketData());  // the session the quotes above are of
  env.SetQuoteAndAccount(ibm, nullptr);
  // The lookup goes by type as well as key. GetTier wants a uint32_t, finds a string, works out
  // 500 from the IBM quote and stores that over the "9".
  env.SetString("TIER", "9");  // another type counts as absent
  EXPECT_EQ(env.GetTier(), 500u);
  EXPECT_EQ(*env.Find<uint32_t>("TIER"), 500u);
  // The asked symbol's own tier size.
  EXPECT_EQ(env.GetSymbolTier("MSFT"), 200u);
  EXPECT_EQ(env.GetSymbolTier("IBM"), 500u);
  // A symbol outside the run's quotes: its session's registry quote, made when missing.
  auto made = env.GetSymbolQuote("ZZTOP");
  ASSERT_TRUE(made);
  // Asking with false does not create a quote, so a match proves that GetSymbolQuote had put it in
  // the registry.
  EXPECT_EQ(made, nbmarketdata::NoSessionMarketData().Quotes().Get("ZZTOP", false));
  EXPECT_EQ(env.Get<int>("N", [](CommandEnvironment&) { return 4; }), 4);
  // The second maker would return 5, but the stored 4 is returned and the maker is not used.
  EXPECT_EQ(env.Get<int>("N", [](CommandEnvironment&) { return 5; }), 4);
  EraseTierSize("IBM");
  EraseTierSize("MSFT");
}

TEST_F(CommandRun, ManagerTracesShowsAndLogs) {
  // Each list holds one blank line, which the manager is expected to skip both when it shows and
  // when it logs.
  struct Lines : ExecutedCommand {
    std::vector<std::string> GetMessages() const override { return {"", "shown"}; }
    std::vector<std::string> GetLogLines() const override { return {"logged", ""}; }
  };
  auto probe = std::make_shared<Probe>();
  probe->SetDescription("Buy it");
  probe->result = std::make_shared<Lines>();
  CommandEnvironment env;
  env.Store("QUOTES", std::make_shared<CommandEnvironment::QuoteList>(
                          CommandEnvironment::QuoteList{nbmarketdata::NoSessionMarketData().Quotes().Get("IBM", true)}));
  ExecutedPtr r = groups.Manager().Execute("Keystroke:<F2>", probe, env);
  ASSERT_TRUE(r);
  // The preset result ends the run at DoExecute, so the probe's own parameter trace is absent.
  // What remains is the manager's line, with source, trace name and symbol, and the result's log
  // line under the description.
  EXPECT_EQ(logged, (std::vector<Logged>{{"COMMAND", "Keystroke:<F2> Probe/Buy it IBM"}, {"Buy it", "logged"}}));
  EXPECT_EQ(posted, (std::vector<Posted>{{"shown", 0, 0x0100000Fu}}));

  // An unnamed command goes under the source text.
  logged.clear();
  auto unnamed = std::make_shared<Probe>("");
  unnamed->result = std::make_shared<Lines>();
  groups.Manager().ExecuteStandalone("Hot", unnamed);
  // The copy that runs takes the source as its name, hence "Hot" twice. The text ends in a space
  // because this run has no quotes to name.
  EXPECT_EQ(logged, (std::vector<Logged>{{"COMMAND", "Hot Hot "}, {"Hot", "logged"}}));
  EXPECT_EQ(groups.Manager().Execute("x", nullptr, env), nullptr);
}

// A run whose caller handed no configuration is handed the manager's; a caller's own stays.
TEST_F(CommandRun, ARunIsHandedTheManagersConfigurationUnlessItsCallerHandedOne) {
  QVConfig user{"trader", false, nbtest::QuietSectionHosts()}, own{"other", false, nbtest::QuietSectionHosts()};
  nbtest::FakeCommandGroupHost handedToTheManager(&user, nullptr);
  CommandManager& manager = handedToTheManager.Manager();
  std::vector<QVConfig*> seen;
  auto probe = std::make_shared<Probe>();
  probe->seen = [&seen](CommandEnvironment& env) { seen.push_back(env.GetConfig()); };
  nbtest::NoCurrentConfig none;
  // The first two calls bring no configuration and get the manager's user. The third brings own in
  // its environment, and the order of seen follows these calls.
  manager.ExecuteStandalone("Hot", probe);
  manager.ExecuteForWindow("Hot", probe, nullptr, nullptr, false);
  CommandEnvironment env;
  env.SetConfig(&own);
  manager.Execute("Hot", probe, env);
  EXPECT_EQ(seen, (std::vector<QVConfig*>{&user, &user, &own}));
}

// Outside the manager a run reads the configuration its maker handed it, none without one,
// whichever one the process-wide pointer names.
TEST_F(CommandRun, ARunReadsOnlyTheConfigurationItsMakerHanded) {
  QVConfig own{"trader", false, nbtest::QuietSectionHosts()}, elsewhere{"elsewhere", false, nbtest::QuietSectionHosts()};
  std::vector<QVConfig*> seen;
  auto probe = std::make_shared<Probe>();
  probe->seen = [&seen](CommandEnvironment& env) { seen.push_back(env.GetConfig()); };
  nbtest::NoCurrentConfig none;
  // The process-wide pointer is set to a third configuration so that a run falling back to it
  // would be noticed: the second run must see null, not this one.
  QVConfig::current = &elsewhere;
  probe->Run(CommandEnvironment(&own));
  probe->Run(CommandEnvironment());
  EXPECT_EQ(seen, (std::vector<QVConfig*>{&own, nullptr}));
}

TEST_F(CommandRun, ExecuteForWindowChoosesTheGroup) {
  groups.focusGroup = [] { return GroupToken(1); };
  groups.groupNumbered = [](int n) { return n == 0 ? GroupToken(0) : nullptr; };
  // Member 5 belongs to group 2, while other members belong to group 1, which is also the focus
  // group.
  groups.memberGroup = [](GroupMember* m) { return m == Token<GroupMember>(5) ? GroupToken(2) : GroupToken(1); };
  struct Case {
    std::shared_ptr<Group> group;
    GroupMember* member;
    bool keepOwn;
    int ranIn;
  };
  // A given group, or else the member's, is used when it is the focus group or when keepOwn is
  // set. In other cases the run goes to group 0: member 5 of group 2 runs in 0 without keepOwn and
  // in 2 with it, while member 6 runs in 1 without it.
  const std::vector<Case> cases = {
      {nullptr, nullptr, false, 0},          {nullptr, Token<GroupMember>(5), false, 0},
      {nullptr, Token<GroupMember>(5), true, 2}, {nullptr, Token<GroupMember>(6), false, 1},
      {GroupToken(1), nullptr, false, 1},    {GroupToken(2), nullptr, true, 2},
  };
  // A command made for the run alone runs in the same group, as it is: an unnamed one takes
  // the source's name itself, where a copy would.
  for (const bool own : {false, true})
    for (const Case& c : cases) {
      auto probe = std::make_shared<Probe>("");
      Group* ran = nullptr;
      GroupMember* member = nullptr;
      Account* account = nullptr;
      probe->seen = [&](CommandEnvironment& env) {
        ran = env.GetGroup().get();
        member = env.GetGroupMember();
        // Find reports only what is stored, so the account seen must have been put there from the
        // command.
        account = env.Find<Account*>("ACCOUNT") ? *env.Find<Account*>("ACCOUNT") : nullptr;
      };
      probe->SetAccount(Token<Account>(7));
      if (own)
        groups.Manager().ExecuteOwnForWindow("k", probe, c.group, c.member, c.keepOwn);
      else
        groups.Manager().ExecuteForWindow("k", probe, c.group, c.member, c.keepOwn);
      SCOPED_TRACE(testing::Message() << (own ? "own " : "copy ") << &c - cases.data());
      EXPECT_EQ(ran, Token<Group>(c.ranIn));
      EXPECT_EQ(member, c.member);
      EXPECT_EQ(account, Token<Account>(7));
      // An own command is renamed in place, whereas otherwise the copy gets the name and the probe
      // stays unnamed.
      EXPECT_EQ(probe->Name(), own ? "k" : "");
    }
  EXPECT_EQ(groups.Manager().ExecuteOwnForWindow("k", nullptr, nullptr, nullptr, false), nullptr);
}

TEST_F(CommandRun, GroupOrDefaultTakesTheGivenTheMembersOrGroupZero) {
  groups.groupNumbered = [](int n) { return n == 0 ? GroupToken(0) : nullptr; };
  groups.memberGroup = [](GroupMember*) { return GroupToken(4); };
  CommandEnvironment source;
  source.SetString("strOriginalSecondaryType", "STOP");
  source.SetString("SYMBOL", "IBM");
  source.SetManager(&groups.Manager());  // the run the new environments are made in
  CommandEnvironment given, ofMember, zero;
  // The three calls cover the order of choice: the given group, then the member's, then group 0
  // from the source's manager.
  given.SetGroupOrDefault(source, GroupToken(3), nullptr);
  ofMember.SetGroupOrDefault(source, nullptr, Token<GroupMember>(5));
  zero.SetGroupOrDefault(source, nullptr, nullptr);
  EXPECT_EQ(given.GetGroup().get(), Token<Group>(3));
  EXPECT_EQ(ofMember.GetGroup().get(), Token<Group>(4));
  EXPECT_EQ(ofMember.GetGroupMember(), Token<GroupMember>(5));
  EXPECT_EQ(zero.GetGroup().get(), Token<Group>(0));
  // The new environment takes the original order type texts from the source but not its symbol.
  EXPECT_EQ(*zero.Find<std::string>("strOriginalSecondaryType"), "STOP");
  EXPECT_FALSE(zero.Has("SYMBOL"));
}

TEST_F(Trader, ManagerFindsConfiguredCommandsByName) {
  auto mine = MakeCommand<CommandMisc>("Mine", [] {});
  section->UserCommands.Set({{"Mine", mine}}, true);
  // The configured object itself is returned, not a copy of it.
  EXPECT_EQ(CommandManager::FindByName("Mine"), mine);
  // An unknown name does not give null but a command of type "Named" that holds the name.
  auto later = CommandManager::FindByName("Later");
  ASSERT_TRUE(later);
  EXPECT_EQ(later->GetType(), "Named");
  EXPECT_EQ(later->Name(), "Later");
}
