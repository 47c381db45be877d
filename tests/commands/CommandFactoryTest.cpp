// The command factory: which type names make which class, and every storable class's text
// form read back into an equal command.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "commands/CommandAggregate.h"
#include "commands/CommandCancel.h"
#include "commands/CommandCustom.h"
#include "commands/CommandManager.h"
#include "commands/CommandNamed.h"
#include "commands/CommandOEW.h"
#include "commands/CommandOptions.h"
#include "commands/CommandRoute.h"
#include "commands/CommandSmart.h"
#include "commands/CommandSmart07.h"
#include "commands/CommandStop.h"
#include "commands/WindowCommand.h"

using nbconfig::CommandSize;
using nbconfig::ValueAtomicList;
using nbconfig::ValueAtomicSet;
using nbconfig::ValueBool;
using nbconfig::ValueChar;
using nbconfig::ValueCommandSize;
using nbconfig::ValueDouble;
using nbconfig::ValueLong;
using nbconfig::ValueString;
using nbconfig::ValueUInt;

using nbcommands::Command;
using nbcommands::CommandAggregate;
using nbcommands::CommandCancel;
using nbcommands::CommandCustom;
using nbcommands::CommandManager;
using nbcommands::CommandNamed;
using nbcommands::CommandOEW;
using nbcommands::CommandOptions;
using nbcommands::CommandRoute;
using nbcommands::CommandSmart;
using nbcommands::CommandSmart07;
using nbcommands::CommandStop;
using nbcommands::WindowCommand;
namespace {

// Makes commands from text through CommandManager and holds the results against one table of type
// names and the classes they must give. The first test walks the table with and without a closing
// colon, then tries names that must give null. The last test walks the same table, moves the
// parameters off their defaults, writes each command as text and reads that text back. A row added
// to the table is thus covered by both, while the test between them uses Custom alone to show that
// stored text changes just the parameters it names.
struct TypeCase {
  std::string type;
  std::type_index made;
};

// WIND and MISC share one class, so the type names are unique here but the classes are not.
const std::vector<TypeCase>& StorableTypes() {
  static const std::vector<TypeCase> cases = {
      {"Aggregate", typeid(CommandAggregate)}, {"Custom", typeid(CommandCustom)},
      {"Options", typeid(CommandOptions)},     {"Route", typeid(CommandRoute)},
      {"OEW", typeid(CommandOEW)},             {"Smart", typeid(CommandSmart)},
      {"Named", typeid(CommandNamed)},         {"Stop", typeid(CommandStop)},
      {"Cancel", typeid(CommandCancel)},       {"Super Smart", typeid(CommandSmart07)},
      {"WIND", typeid(WindowCommand)},         {"MISC", typeid(WindowCommand)},
  };
  return cases;
}

// Gives every parameter of a kind the test knows a value other than its default.
void ChangeEveryParameter(Command& command) {
  // A parameter that matches none of the casts is left as it is, without a failure, so a new kind
  // of value needs its own branch to be tested off its default.
  for (const auto& [key, value] : command.Parameters()) {
    // Values at their default are left out of the text form, so a change is what makes a parameter
    // appear there. Most branches start from the default: a long of 0 becomes 7.
    if (auto* b = dynamic_cast<ValueBool*>(value)) b->Set(!b->defaultValue);
    else if (auto* l = dynamic_cast<ValueLong*>(value)) l->Set(l->defaultValue + 7);
    else if (auto* u = dynamic_cast<ValueUInt*>(value)) u->Set(u->defaultValue + 7);
    else if (auto* d = dynamic_cast<ValueDouble*>(value)) d->Set(d->defaultValue + 1.25);
    else if (auto* c = dynamic_cast<ValueChar*>(value)) c->Set(c->defaultValue == 'Q' ? 'R' : 'Q');
    else if (auto* s = dynamic_cast<ValueString*>(value)) s->Set("v," + key + ":|x");
    else if (auto* z = dynamic_cast<ValueCommandSize*>(value)) z->Set(CommandSize(2, 300));
    else if (auto* list = dynamic_cast<ValueAtomicList<std::string>*>(value)) list->Set({"a", key});
    else if (auto* set = dynamic_cast<ValueAtomicSet<std::string>*>(value)) set->Set({"ARCA", key});
  }
}

TEST(CommandFactory, TypeNamesMakeTheirClassesAndNothingElse) {
  for (const TypeCase& c : StorableTypes()) {
    for (const std::string& text : {c.type, c.type + ":"}) {
      auto command = CommandManager::CreateCommandOfType(text);
      ASSERT_TRUE(command) << text;
      // typeid of the object behind the pointer gives its exact class, so a class derived from the
      // expected one would fail too.
      EXPECT_EQ(std::type_index(typeid(*command)), c.made) << text;
      EXPECT_EQ(command->Name(), "") << text;
      EXPECT_TRUE(command->IsInitialised()) << text;
    }
  }
  // Case and blanks count; classes made only in code have no stored form.
  for (const char* text : {"smart", "Smart ", " Smart", "SMART:", "Ecn", "Eoi", "Tier", "WMessage:MSG:30001",
                           "Confirmable", "TradingSimple", "Misc", "Super", "", ":", "Teleport:MM:ARCA"})
    EXPECT_EQ(CommandManager::CreateCommand(text), nullptr) << text;

  auto cancel = std::dynamic_pointer_cast<CommandCancel>(CommandManager::CreateCommand("Cancel"));
  ASSERT_TRUE(cancel);
  EXPECT_EQ(cancel->CancelKind(), 6);
}

TEST(CommandFactory, OneItemSetsOneParameterAndLeavesTheRest) {
  auto plain = CommandManager::CreateCommand("Custom");
  auto one = CommandManager::CreateCommand("Custom:MM:ARCA");
  ASSERT_TRUE(plain && one);
  // With everything at its default only the type name and its colon are written.
  EXPECT_EQ(plain->ToText(), "Custom:");
  for (const auto& [key, value] : one->Parameters())
    EXPECT_EQ(value->ToText(), key == "MM" ? "ARCA" : plain->Parameter(key)->ToText()) << key;
  // Unknown and empty keys are skipped, the known item after them still applies.
  auto skipped = CommandManager::CreateCommand("Custom:NOPE:1,:x,PB:12");
  ASSERT_TRUE(skipped);
  // The reader takes the last item without a closing comma, while the writer ends the item with
  // one.
  EXPECT_EQ(skipped->ToText(), "Custom:PB:12,");
}

TEST(CommandFactory, EveryStorableClassReadsBackItsTextForm) {
  for (const TypeCase& c : StorableTypes()) {
    auto command = CommandManager::CreateCommand(c.type);
    ASSERT_TRUE(command) << c.type;
    ChangeEveryParameter(*command);
    const std::string written = command->ToText();
    auto back = CommandManager::CreateCommand(written);
    ASSERT_TRUE(back) << written;
    EXPECT_EQ(std::type_index(typeid(*back)), c.made) << written;
    for (const auto& [key, value] : command->Parameters())
      EXPECT_EQ(back->Parameter(key)->ToText(), value->ToText()) << c.type << " " << key;
    // The whole text covers what the loop by key cannot see: the type name in front and the order
    // of the items.
    EXPECT_EQ(back->ToText(), written);
  }
}

}  // namespace
