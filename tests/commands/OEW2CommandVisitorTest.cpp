/*
 * Runs commands of several classes through OEW2CommandVisitor and checks the order ticket defaults
 * it leaves behind. Make turns a parameter text into a command; Visit wraps a list of quotes in an
 * environment and a confirm message, builds the visitor on that message and hands it to the
 * command's Accept. The tests then read the visitor's handled flag, its values and its
 * windowCommand. One test walks a table of trading commands; the other covers a stop command, a
 * window command and a class the visitor does not handle.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Business/marketdata/Quote.h"
#include "commands/OEW2CommandVisitor.h"
#include "commands/CommandConfirmable.h"
#include "commands/CommandCustom.h"
#include "commands/CommandECN.h"
#include "commands/CommandEnvironment.h"
#include "commands/CommandOEW.h"
#include "commands/CommandRoute.h"
#include "commands/CommandSmart.h"
#include "commands/CommandSmart07.h"
#include "commands/CommandStop.h"

using nbmarketdata::Quote;
using nbcommands::Command;
using nbcommands::CommandCustom;
using nbcommands::CommandECN;
using nbcommands::CommandEnvironment;
using nbcommands::CommandOEW;
using nbcommands::CommandRoute;
using nbcommands::CommandSmart;
using nbcommands::CommandSmart07;
using nbcommands::CommandStop;
using nbcommands::MakeCommand;
using nbcommands::OEW2CommandVisitor;

using nborderentry::OrderEntryDefaults;

namespace {

// Callers pass only the KEY:value list; the command's own GetType() and a colon are put in front,
// because the applied text starts with the type.
template <class C>
std::shared_ptr<C> Make(const std::string& name, const std::string& params) {
  auto c = MakeCommand<C>(name);
  c->ApplyParameterText(c->GetType() + ":" + params);
  return c;
}

// Two symbols in the environment: prices and sizes come from the stored values.
struct Visited {
  // The visitor is built from a raw pointer to this message, so the two travel together. Members
  // are destroyed in reverse order, so with this order the visitor goes before the message it was
  // given.
  std::unique_ptr<nbcommands::GroupMessages::ConfirmCommandEntered> message;
  std::unique_ptr<OEW2CommandVisitor> visitor;
  const OrderEntryDefaults& values() const { return visitor->values; }
};

// The default of two symbols is what the "MULTIPLE" expectation rests on; an empty list gives an
// environment whose quote list is present but has no entries.
Visited Visit(const std::shared_ptr<Command>& command, std::vector<std::string> symbols = {"IBM", "MSFT"}) {
  auto env = std::make_shared<CommandEnvironment>();
  auto quotes = std::make_shared<CommandEnvironment::QuoteList>();
  for (const auto& s : symbols) quotes->push_back(std::make_shared<Quote>(nbmarketdata::NoSessionMarketData(), s));
  env->Store<CommandEnvironment::QuoteListPtr>("QUOTES", quotes);
  Visited v;
  v.message = std::make_unique<nbcommands::GroupMessages::ConfirmCommandEntered>(env, nullptr, 0);
  v.visitor = std::make_unique<OEW2CommandVisitor>(v.message.get());
  command->Accept(*v.visitor);
  return v;
}

TEST(OEW2CommandVisitorTest, FillsTheTicketByCommandClass) {
  const struct {
    const char* name;
    std::shared_ptr<Command> command;
    const char* orderType;
    const char* route;
    // BID decides between 'B' and 'S' even against SIDE: the hidden route has SIDE:B with BID:0
    // and expects 'S'. SIDE:T with BID:0 stays 'T'.
    char side;
    double price;
    // The source key differs by class: AL in the Smart row, ML in the Super Smart row, THROUGH2 in
    // the route and custom rows.
    double secondary;
    int32_t size;
    // For routes VISIB outranks VIS: N with VIS:500 expects 0, a lowercase y with VIS:300 expects
    // 300, and VIS:0 without VISIB expects the full 100.
    int32_t display;
    // Rows without a TIF key expect 28800.
    int32_t tif;
  } rows[] = {
      {"smart with two symbols", Make<CommandSmart>("Smart7", "THROUGH:12.5,AL:0.05,TIF:99999,BID:1"), "Smart",
       "Smart7", 'B', 12.5, 0.05, 100, 100, 99999},
      {"super smart", Make<CommandSmart07>("SS", "THROUGH:3,ML:0.2,TIF:60,BID:0"), "Super Smart", "SS", 'S', 3, 0.2,
       100, 100, 60},
      {"route with add only, on open and trailing",
       Make<CommandRoute>("R", "MM:ARCA-X,CONTRA:ROUT,OTYPE:[O][TRX],ADDONLY:A,THROUGH2:0.3,VIS:0,SIDE:B,BID:1"),
       "ROUT-A-O-T", "ARCA", 'B', 0, 0.3, 100, 100, 28800},
      {"route hidden", Make<CommandRoute>("R", "MM:NSDQ,CONTRA:X,VISIB:N,VIS:500,SIDE:B,BID:0"), "X", "NSDQ", 'S', 0,
       0, 100, 0, 28800},
      {"route visible", Make<CommandRoute>("R", "MM:NSDQ,CONTRA:X,VISIB:y,VIS:300,SIDE:T,BID:0"), "X", "NSDQ", 'T', 0,
       0, 100, 300, 28800},
      {"custom stop", Make<CommandCustom>("C", "MM:ARCA,OTYPE:[X],SIDE:B,BID:1"), "Stop", "STOP", 'B', 0, 0, 100,
       -1, 28800},
      {"custom add only wins", Make<CommandCustom>("C", "MM:ARCA,OTYPE:[O],ADDONLY:A,SIDE:B,BID:1"), "Add Only",
       "ARCA", 'B', 0, 0, 100, -1, 28800},
      {"custom trailing", Make<CommandCustom>("C", "MM:EDGX-T,OTYPE:[TRX],THROUGH2:0.4,SIDE:S,BID:0"),
       "Trailing Stop", "EDGX", 'S', 0, 0.4, 100, -1, 28800},
      {"custom plain", Make<CommandCustom>("C", "MM:BATS,THROUGH:7,SIDE:B,BID:1"), "Limit", "BATS", 'B', 7, 0, 100,
       -1, 28800},  // no "VIS": the command's -1 stands until the ticket's ranges apply
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // Kept in a named local because v below refers to an object that it owns.
    const Visited visited = Visit(r.command);
    const OEW2CommandVisitor& v = *visited.visitor;
    EXPECT_TRUE(v.handled);
    EXPECT_EQ(v.values.orderType, r.orderType);
    EXPECT_EQ(v.values.route, r.route);
    EXPECT_EQ(v.values.side, r.side);
    // Doubles are compared exactly, which holds here since the expected prices are the same
    // decimals as in the parameter texts.
    EXPECT_EQ(v.values.price, r.price);
    EXPECT_EQ(v.values.secondaryPrice, r.secondary);
    EXPECT_EQ(v.values.size, r.size);
    EXPECT_EQ(v.values.displaySize, r.display);
    EXPECT_EQ(v.values.tifSeconds, r.tif);
    EXPECT_EQ(v.values.symbol, "MULTIPLE");
  }

  // Rows are picked by position: 2 is the trailing route and 5 the custom stop, so a row inserted
  // above them shifts both indexes.
  const Visited routeVisit = Visit(rows[2].command);
  const OEW2CommandVisitor& route = *routeVisit.visitor;
  ASSERT_TRUE(route.values.overrideParams);
  EXPECT_EQ(route.values.overrideParams->fromRouteCommand, 1);
  EXPECT_TRUE(route.values.overrideParams->trailingStop);
  const Visited customVisit = Visit(rows[5].command);
  const OEW2CommandVisitor& custom = *customVisit.visitor;
  ASSERT_TRUE(custom.values.overrideParams);
  EXPECT_FALSE(custom.values.overrideParams->stop);  // custom commands never carry stop flags
  EXPECT_EQ(custom.values.overrideParams->fromRouteCommand, 0);
}

TEST(OEW2CommandVisitorTest, WindowCommandsAreKeptAndOthersLeaveTheTicketAlone) {
  auto stop = Make<CommandStop>("Stop1", "TIF:99999,BID:1");
  // No symbols at all: the stop command must still be handled and still give a size of 100.
  const Visited stopVisit = Visit(stop, {});
  const OEW2CommandVisitor& s = *stopVisit.visitor;
  EXPECT_TRUE(s.handled);
  EXPECT_EQ(s.values.orderType, "Stop Command");
  EXPECT_EQ(s.values.route, "Stop1");
  EXPECT_EQ(s.values.side, 'B');
  EXPECT_EQ(s.values.size, 100);
  EXPECT_EQ(s.values.secondaryPrice, 0);
  EXPECT_EQ(s.values.tifSeconds, 99999);

  auto oew = MakeCommand<CommandOEW>("W");
  const Visited oewVisit = Visit(oew);
  const OEW2CommandVisitor& w = *oewVisit.visitor;
  EXPECT_TRUE(w.handled);
  // Compares pointers, so the visitor must keep this very command and not a clone.
  EXPECT_EQ(w.windowCommand, oew);
  EXPECT_EQ(w.values, OrderEntryDefaults());

  const Visited ecnVisit = Visit(Make<CommandECN>("E", "BID:1"));
  const OEW2CommandVisitor& e = *ecnVisit.visitor;
  EXPECT_FALSE(e.handled);
  EXPECT_EQ(e.values, OrderEntryDefaults());
}

}  // namespace
