// The "Custom Orders" tab against the simulated configuration server: the working list and
// its list page (new, clone, create opposite, rename, delete with its cascade), the key maps
// and the change notice written only at the save, and the command form base hosted in it.
#include "config/QVConfig.h"
#include "ui/commands/CustomCommandsPage.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/CommandAggregate.h"
#include "commands/CommandCustom.h"
#include "commands/CommandRoute.h"
#include "commands/CommandSmart07.h"
#include "commands/CommandStop.h"
#include "commands/CommandCancel.h"
#include "commands/CommandSmart.h"
#include "commands/CommandECN.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfigMessages.h"
#include "config/QVConfigRights.h"
#include "platform/gui/KeyState.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SettingsPageFixture.h"
#include "tests/ui/commands/CustomOrdersFixture.h"
#include "ui/commands/CommandForm.h"
#include "ui/commands/CommandFormFactory.h"
#include "ui/commands/CommandFormSmart.h"

using nbconfig::QVConfig;
using nbconfig::QVKeyStroke;
using nbconfig::Value;

using plat::MSG;
using nbui::controls::QVTabButton;
using nbcommands::Command;
using nbcommands::CommandAggregate;
using nbcommands::CommandCancel;
using nbcommands::CommandCustom;
using nbcommands::CommandECN;
using nbcommands::CommandSmart;
using nbcommands::CommandStop;
using nbcommands::MakeCommand;

using nbui::commands::CommandForm;
using nbui::commands::CommandFormFactory;
using nbui::commands::CommandFormSmart;
using nbui::commands::QVFormCustomCommands2;
using nbui::settings::QVTabFormWithTabs2;

namespace {

using namespace customorderstest;

TEST_F(CustomOrders, ListShowsTheUserCommandsAndSelectionSetsTheButtons) {
  Start({{"BUYIT", Custom('B')}, {"STOPIT", Stop("BUYIT")}, {"AGG", Aggregate({"BUYIT"})}});
  auto& list = OpenList();
  EXPECT_EQ(Names(list), (std::vector<std::string>{"AGG", "BUYIT", "STOPIT"}));
  for (const char* id : {"edit-button", "delete-button", "clone-button", "create-opposite-button",
                         "map-key-now-button", "rename-button"})
    EXPECT_TRUE(Disabled(list, id)) << id << " before a selection";
  EXPECT_EQ(Chosen(list, "command-type"), "Custom") << "no aggregate right: Custom comes first";

  struct Row {
    const char* name;
    bool clone, opposite;
  };
  // A stop can be neither cloned nor reversed, an aggregate can be cloned but not reversed, and a
  // custom command allows both.
  for (const Row& r : {Row{"BUYIT", true, true}, Row{"STOPIT", false, false}, Row{"AGG", true, false}}) {
    Pick(list, r.name);
    EXPECT_EQ(Value(list, "rename-edit"), r.name);
    EXPECT_FALSE(Disabled(list, "edit-button")) << r.name;
    EXPECT_EQ(!Disabled(list, "clone-button"), r.clone) << r.name;
    EXPECT_EQ(!Disabled(list, "create-opposite-button"), r.opposite) << r.name;
    // Picking a command puts its own name in the rename box, and renaming to the present name is
    // not offered.
    EXPECT_TRUE(Disabled(list, "rename-button")) << r.name;
  }
}

TEST_F(CustomOrders, NewCloneAndOppositeNamesAreMadeUnique) {
  Start({{"ABC", Custom('B')}});
  auto& list = OpenList();
  // New with an empty name takes the type's name, numbered once it is taken.
  for (const char* expected : {"CUSTOM", "CUSTOM1", "CUSTOM2"}) {
    // The box is cleared in each round so that the name comes from the type again: CUSTOM is free
    // at first, then CUSTOM1 and CUSTOM2 follow as the earlier names are taken.
    SetValue(list, "new-command-name-edit", "");
    Click(list, "new-button");
    EXPECT_TRUE(Tab().state->commands.count(expected)) << expected;
  }
  EXPECT_EQ(list.UniqueName(""), "2");
  EXPECT_EQ(list.UniqueName("abc"), "ABC1") << "a lower-case text clashing in upper case";
  // Clone with the rename box unchanged: "_CLONE", then numbered.
  for (const char* expected : {"ABC_CLONE", "ABC_CLONE1", "ABC_CLONE2"}) {
    // Picked again in each round, so that every clone is made from ABC whatever the last click
    // left selected.
    Pick(list, "ABC");
    Click(list, "clone-button");
    EXPECT_TRUE(Tab().state->commands.count(expected)) << expected;
  }
  Pick(list, "ABC");
  Click(list, "create-opposite-button");
  auto opposite = std::dynamic_pointer_cast<CommandCustom>(Tab().state->commands.at("ABC_OPPOSITE"));
  ASSERT_TRUE(opposite);
  EXPECT_EQ(opposite->SideLetter(), 'S');
  // The original keeps its side, so the opposite is a separate command and not the same object
  // turned round.
  EXPECT_EQ(std::dynamic_pointer_cast<CommandCustom>(Tab().state->commands.at("ABC"))->SideLetter(), 'B');
  // The notice lists names made by clone and by create opposite. The three commands made with New
  // are not in it.
  EXPECT_EQ(Tab().state->notice.second,
            (std::set<std::string>{"ABC_CLONE", "ABC_CLONE1", "ABC_CLONE2", "ABC_OPPOSITE"}));
  EXPECT_TRUE(Section().UserCommands.value.size() == 1) << "nothing reaches the configuration before the save";
  PressOK();
  // The eight are ABC, three new commands, three clones and one opposite.
  EXPECT_EQ(Section().UserCommands.value.size(), 8u);
}

TEST_F(CustomOrders, DeleteCascadesThroughStopsAndAggregatesAndTheirKeysGoAtTheSave) {
  // A is the only member of AGG, and STOPAGG depends on AGG, so deleting A has to travel two
  // levels. Z is tied to none of them and must survive.
  Start({{"A", Custom('B')}, {"AGG", Aggregate({"A"})}, {"EMPTY", Aggregate({})}, {"STOPAGG", Stop("AGG")},
         {"Z", Custom('S')}},
        {{kF1, "A"}, {kF2, "STOPAGG"}, {kF3, "Z"}});
  auto& list = OpenList();
  Pick(list, "A");
  Click(list, "delete-button");
  EXPECT_EQ(Working(), (std::vector<std::string>{"Z"}))
      << "the aggregate lost its only command, its stop went with it, the empty aggregate too";
  EXPECT_EQ(list.SelectedName(), "Z") << "the selection stays at its position";
  EXPECT_EQ(Section().CommandMap.value.size(), 3u) << "keys are written at the save";
  PressOK();
  // F1 goes with A, which was deleted directly, and F2 with STOPAGG, which fell only through the
  // cascade. F3 still has its command.
  EXPECT_EQ(Section().CommandMap.value, (std::map<QVKeyStroke, std::string>{{kF3, "Z"}}));
  const auto notices = Notices(1);
  ASSERT_EQ(notices.size(), 1u);
  // Only the command the user deleted is announced; those removed by the cascade are not in the
  // notice.
  EXPECT_EQ(notices[0]->first, (std::set<std::string>{"A"}));
}

TEST_F(CustomOrders, CancelAfterDeleteAndRenameLeavesTheKeyMaps) {
  // F1 is at stake in the delete, and F2 and the popup's F3 in the rename, so an early write to
  // either map would show after Cancel.
  const std::map<QVKeyStroke, std::string> keys{{kF1, "A"}, {kF2, "B"}}, popup{{kF3, "B"}};
  Start({{"A", Custom('B')}, {"B", Custom('S')}}, keys, popup);
  auto& list = OpenList();
  Pick(list, "A");
  Click(list, "delete-button");
  Pick(list, "B");
  SetValue(list, "rename-edit", "C");
  EXPECT_FALSE(Disabled(list, "rename-button"));
  Click(list, "rename-button");
  EXPECT_EQ(Working(), (std::vector<std::string>{"C"}));
  PressCancel();
  EXPECT_EQ(Section().CommandMap.value, keys);
  EXPECT_EQ(Section().PopupCommandMap.value, popup);
  // The configuration still has both commands, although the working list was down to one, under a
  // new name.
  EXPECT_EQ(Section().UserCommands.value.size(), 2u);
}

TEST_F(CustomOrders, RenameChainsFollowIntoKeysStopsAggregatesAndOneNoticePerSave) {
  Start({{"A", Custom('B')}, {"AGG", Aggregate({"A", "X"})}, {"STOPA", Stop("A")}, {"X", Custom('S')}},
        {{kF1, "A"}}, {{kF2, "A"}});
  auto& list = OpenList();
  Pick(list, "A");
  // Typed in lower case, but the command is stored as "B", which is the name picked next.
  SetValue(list, "rename-edit", "b");
  Click(list, "rename-button");
  Pick(list, "B");
  SetValue(list, "rename-edit", "C");
  Click(list, "rename-button");
  // The chain A to B to C is flattened: each earlier name points straight at the final one, so
  // nobody has to follow A through B, a name that no longer exists.
  EXPECT_EQ(Tab().state->notice.renamed, (std::map<std::string, std::string>{{"A", "C"}, {"B", "C"}}));
  // Commands that refer to A by name are updated in the working list at the rename itself, before
  // any save.
  EXPECT_EQ(std::dynamic_pointer_cast<CommandStop>(Tab().state->commands.at("STOPA"))->SubCommand(), "C");
  EXPECT_EQ(std::dynamic_pointer_cast<CommandAggregate>(Tab().state->commands.at("AGG"))->Commands(),
            (std::vector<std::string>{"C", "X"}));
  // The first save delivers the renames; the dialog stays open for a second save.
  Tab().PassValues(QVConfig::current);
  // The keys were bound to A, and both maps go directly to C at the save; B was never written to
  // them.
  EXPECT_EQ(Section().CommandMap.value, (std::map<QVKeyStroke, std::string>{{kF1, "C"}}));
  EXPECT_EQ(Section().PopupCommandMap.value, (std::map<QVKeyStroke, std::string>{{kF2, "C"}}));
  EXPECT_TRUE(Section().UserCommands.value.count("C"));
  Tab().PassValues(QVConfig::current);
  const auto notices = Notices(2);
  ASSERT_EQ(notices.size(), 2u);
  // Looked at after the second save, so the first notice must have kept its two renames when the
  // tab's pending ones were emptied.
  EXPECT_EQ(notices[0]->renamed.size(), 2u);
  EXPECT_TRUE(notices[1]->renamed.empty() && notices[1]->first.empty() && notices[1]->second.empty())
      << "a later save does not deliver the renames again";
}

TEST_F(CustomOrders, NameFilterKeepsLettersAndDigitsAndRefusesTakenNames) {
  Start({{"A", Custom('B')}, {"B", Custom('S')}});
  auto& list = OpenList();
  Pick(list, "A");
  struct Row {
    const char* typed;
    const char* kept;
    bool renameable;
  };
  // Only the dash and the space are dropped from "B-2 x", and the case is kept. "B" is refused
  // because another command has that name, and "+-" because nothing is left of it after filtering.
  for (const Row& r : {Row{"B-2 x", "B2x", true}, Row{"B", "B", false}, Row{"", "", false}, Row{"+-", "", false}}) {
    SetValue(list, "rename-edit", r.typed);
    EXPECT_EQ(Value(list, "rename-edit"), r.kept) << r.typed;
    EXPECT_EQ(!Disabled(list, "rename-button"), r.renameable) << r.typed;
  }
}

// A form with the base's behaviour only, counting its writes.
class ProbeForm : public CommandForm {
 public:
  // The probe adds no controls of its own, so the tab's dialog template serves for its window.
  ProbeForm(std::shared_ptr<Command> command, QVTabFormWithTabs2* owner)
      : CommandForm(QVFormCustomCommands2::kTemplate, nullptr, std::move(command), owner) {}
  void SaveToCommand() override { ++writes; }
  // The answer is set by the test, which lets it make MapKeyNow() stop or go through.
  bool CheckBeforeMapKey() override { return passes; }
  int writes = 0;
  bool passes = true;
};

TEST_F(CustomOrders, FormBaseLabelsClosingKeysAndMapKeyNow) {
  Start({{"A", Custom('B')}});
  OpenList();
  QVFormCustomCommands2& tab = Tab();
  // Adds a probe as a page of the tab and shows it only if `show` is set. The caller gets a shared
  // pointer, so `writes` can still be read after the page has been closed and removed.
  auto open = [&](std::shared_ptr<Command> command, bool show) {
    auto form = std::make_shared<ProbeForm>(std::move(command), &tab);
    auto button = std::make_shared<QVTabButton>("P", [](QVTabButton&) {}, true);
    tab.AddPage(button, form, show);
    return form;
  };
  // Never shown: closing writes nothing.
  auto hidden = open(Custom('B'), false);
  hidden->Close();
  EXPECT_EQ(hidden->writes, 0);
  // -1 is the answer for a page the tab does not hold.
  EXPECT_EQ(tab.IndexOf(nullptr), -1);
  EXPECT_EQ(tab.pages.size(), 1u);

  auto unnamed = MakeCommand<CommandCustom>();
  auto form = open(unnamed, true);
  EXPECT_EQ(form->TypeLabel(), "Type: Custom");
  EXPECT_EQ(form->NameLabel(), "") << "no prefix without a name";
  // A modified Insert goes on to the page (Enter and Escape there act on the dialog).
  for (UINT modifier : {VK_SHIFT, VK_CONTROL, VK_MENU}) {
    // The modifier must be down while the message is translated and up again afterwards; left
    // down, it would turn the plain keys tested below into modified ones.
    plat::KeyState::SetDown(modifier, true);
    MSG msg{form->GetSafeHwnd(), WM_KEYDOWN, VK_INSERT, 0};
    form->PreTranslateMessage(&msg);
    plat::KeyState::SetDown(modifier, false);
    // Two pages are the list and the form, so the form is still open.
    EXPECT_EQ(tab.pages.size(), 2u) << "closed with modifier " << modifier;
  }
  EXPECT_EQ(form->writes, 0);
  // Each plain closing key closes the form and saves it once more.
  for (WPARAM key : {VK_RETURN, VK_ESCAPE, VK_INSERT}) {
    // Enter uses the form left open by the modifier checks, which has written nothing so far. That
    // form is then closed, so the other keys each need a new one, and each count starts at 0.
    auto shown = key == VK_RETURN ? form : open(Custom('B'), true);
    MSG msg{shown->GetSafeHwnd(), WM_KEYDOWN, key, 0};
    EXPECT_TRUE(shown->PreTranslateMessage(&msg)) << key;
    EXPECT_EQ(tab.pages.size(), 1u) << key;
    EXPECT_EQ(shown->writes, 1) << key;
  }

  // Map Key Now: a failing check keeps the form and the tab, with the command waiting.
  auto named = Custom('S');
  named->SetName("M");
  auto mapper = open(named, true);
  mapper->passes = false;
  mapper->MapKeyNow();
  // The check fails after the command has been put in the waiting list: the page stays and the
  // dialog does not change tabs, yet the command is already queued.
  EXPECT_EQ(tab.pages.size(), 2u);
  EXPECT_EQ(dialog_->currentPage, &tab);
  ASSERT_EQ(dialog_->commandsWaitingForKey.size(), 1u);
  EXPECT_EQ(dialog_->commandsWaitingForKey[0], named);
  mapper->passes = true;
  // With the check passing, the same call closes the form's page.
  mapper->MapKeyNow();
  EXPECT_EQ(tab.pages.size(), 1u);
}

TEST(CommandFormFactoryTest, EachClassGetsItsFormOrNone) {
  // Two calls must give the same object, as the factory is shared.
  EXPECT_EQ(CommandFormFactory::Instance().get(), CommandFormFactory::Instance().get());
  struct Row {
    std::shared_ptr<Command> command;
    bool (*isForm)(const CommandForm*);  // null: no form
  };
  // The argument is a typed null pointer, used only to deduce the form class. The unary plus turns
  // the lambda, which captures nothing, into the plain function pointer that `isForm` holds.
  const auto is = [](auto* probe) {
    using Form = std::remove_pointer_t<decltype(probe)>;
    return +[](const CommandForm* f) { return dynamic_cast<const Form*>(f) != nullptr; };
  };
  const Row rows[] = {
      {MakeCommand<CommandCancel>(), nullptr},
      {MakeCommand<CommandECN>(), nullptr},
      {MakeCommand<CommandSmart>(), is(static_cast<CommandFormSmart*>(nullptr))},
  };
  for (const Row& r : rows) {
    auto form = CommandFormFactory::Instance()->CreateForm(nullptr, "NAMED", r.command);
    // The name is set on the command even when its class has no form, so a caller that gets null
    // back still has a renamed command.
    EXPECT_EQ(r.command->Name(), "NAMED");
    if (r.isForm == nullptr)
      EXPECT_EQ(form, nullptr) << r.command->GetType();
    else
      EXPECT_TRUE(form && r.isForm(form.get())) << r.command->GetType();
  }
  // A null command gives no form, and there is nothing to name.
  EXPECT_EQ(CommandFormFactory::Instance()->CreateForm(nullptr, "X", nullptr), nullptr);
}

}  // namespace
