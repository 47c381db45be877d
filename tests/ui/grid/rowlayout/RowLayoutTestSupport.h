/*
 * Lets a test build quote records and grid rows and drive them by hand, with no live session. A
 * body given to Run is posted to the strand and executes while the fixture drains its port, so the
 * test decides when queued work happens. The feed helpers fill a response message and hand it
 * straight to an index record. The scripted populaters answer from public fields, which a test
 * changes between passes to choose whether a cell is made, changed or withdrawn.
 */
#pragma once
// Test equipment of the symbol-row tests: bodies run on a strand of a hand-driven port, an
// observer standing for a window, a plain row, and populaters whose answers a test sets.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Business/marketdata/MarketDataHost.h"
#include "Business/marketdata/Quote.h"
#include "Business/secmaster/IndexQuote.h"
#include "Business/quotes/QuoteMessages.h"
#include "runtime/Strand.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "ui/grid/GridCells.h"
#include "ui/grid/RowData.h"
#include "ui/grid/rowlayout/SymbolRowData.h"
#include "ui/grid/rowlayout/SymbolRowLayout.h"
#include "ui/grid/rowlayout/SymbolTextPopulaters.h"

namespace rowtest {

struct StrandFixture : ::testing::Test {
  void SetUp() override {
    rt_test::AttachMain();
    strand = nbrt::Strand::Create(port.Port());
  }
  void TearDown() override {
    // Goes through Run, so it has to come before the strand is released; quotes fixed by one test
    // are cleared here before the next one starts.
    Run([] { nbmarketdata::NoSessionMarketData().Quotes().ClearFixed(); });
    strand.reset();
    // Runs whatever is still queued once the strand has been released, while the port is alive.
    port.Drain();
  }
  void Run(std::function<void()> fn) {
    strand->Post(std::move(fn));
    // Drains until a pass finds nothing, so work that fn posts, and work posted by that in turn,
    // has also run when Run returns. A body that keeps posting itself would never let it return.
    while (port.Drain() > 0) {
    }
  }
  // Declared before the strand: members are destroyed in reverse order, so the port outlives the
  // strand created on it.
  rt_test::ManualPort port;
  nbrt::StrandPtr strand;
};

class WindowObserver : public nbrt::Observer {
 public:
  std::string GetName() const override { return "TestWindow"; }
};

class PlainRow : public nbui::grid::RowData {
 public:
  PlainRow() : nbui::grid::RowData(0, true) {}
};

// Feeds an index record its snapshot (value and net change).
inline void FeedIndex(nbsecmaster::IndexQuote& index, double value, double change) {
  // m holds the message for the whole function and r merely points into it, so m must stay in
  // scope until HandleMessage returns.
  auto m = nbrt::NBPtr::buffer_ptr::Adopt(nbrt::BuildMessage<nbquotes::QuoteMessages::MsgRspIndex>());
  auto* r = static_cast<nbquotes::QuoteMessages::MsgRspIndex*>(const_cast<nbrt::Message*>(nbrt::Message::FromItem(m.get())));
  r->price1 = value;
  r->price2 = change;
  index.HandleMessage(r);
}

// Feeds an index record one value update (its tick follows the value).
inline void FeedIndexValue(nbsecmaster::IndexQuote& index, double value) {
  auto m = nbrt::NBPtr::buffer_ptr::Adopt(nbrt::BuildMessage<nbquotes::QuoteMessages::MsgRspIndexUpdate>());
  auto* r = static_cast<nbquotes::QuoteMessages::MsgRspIndexUpdate*>(const_cast<nbrt::Message*>(nbrt::Message::FromItem(m.get())));
  // Sets the value alone; the net change is left to the earlier snapshot.
  r->price1 = value;
  index.HandleMessage(r);
}

// A market-data populater whose next answers the test sets; it counts its calls.
class ScriptedDataPopulater : public nbui::grid::SymbolRowLayoutDetails::MarketDataCellPopulater {
 public:
  nbui::grid::CellPtr InitCell(const nbui::grid::ColumnIDPtr&, const nbui::grid::SymbolRowLayoutDetails::DataPtr&,
                   const nbui::grid::SymbolRowLayoutDetails::PositionPtr&, const nbui::grid::RowData*) override {
    // Counted before the answer is chosen, so a call that makes no cell counts too.
    ++inits;
    return makeCell ? std::make_shared<nbui::grid::StringCell>(text) : nullptr;
  }
  nbui::grid::SymbolRowLayoutDetails::CellUpdate UpdateCell(const nbui::grid::CellPtr& cell, const nbui::grid::ColumnIDPtr&,
                                                const nbui::grid::SymbolRowLayoutDetails::DataPtr&,
                                                const nbui::grid::SymbolRowLayoutDetails::PositionPtr&, const nbui::grid::RowData*) override {
    ++updates;
    // Tested first, so a withdrawal wins whatever class the cell has.
    if (remove) return std::nullopt;
    // Guards the cast below: a cell of another class is left alone and reported as unchanged.
    if (!nbcommon::nb_adt::is<nbui::grid::StringCell>(*cell)) return false;
    return static_cast<nbui::grid::StringCell&>(*cell).SetIfChanged(text);
  }
  nbsecmaster::MarketData::FieldMask MakeSubscription(const nbui::grid::ColumnIDPtr&, const std::string&) override { return feed; }

  std::string text = "a";
  bool makeCell = true;
  bool remove = false;
  nbsecmaster::MarketData::FieldMask feed;
  int inits = 0, updates = 0;
};

// A market-maker or position populater: a string cell of the symbol.
class ScriptedSymbolPopulater : public nbui::grid::SymbolRowLayoutDetails::SymbolCellPopulater {
 public:
  nbui::grid::CellPtr InitCell(const nbui::grid::ColumnIDPtr&, const std::string& symbol, const nbui::grid::SymbolRowLayoutDetails::QuotePtr&,
                   const nbui::grid::SymbolRowLayoutDetails::PositionPtr&, const nbui::grid::SymbolRowLayoutDetails::GroupPtr&) override {
    return std::make_shared<nbui::grid::StringCell>(symbol);
  }
  nbui::grid::SymbolRowLayoutDetails::CellUpdate UpdateCell(const nbui::grid::CellPtr& cell, const nbui::grid::ColumnIDPtr&, const std::string&,
                                                const nbui::grid::SymbolRowLayoutDetails::QuotePtr&,
                                                const nbui::grid::SymbolRowLayoutDetails::PositionPtr&,
                                                const nbui::grid::SymbolRowLayoutDetails::GroupPtr&) override {
    // Reports no change, so an update pass keeps the text given by InitCell.
    return false;
  }
};

}  // namespace rowtest
