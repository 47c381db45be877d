#pragma once
// The message log's lines posted while a test holds this: keeps a messages cache alive (one
// made with no application when none is) and records each notice, administrator and trading
// line added to it from then on, oldest first. A line posted off the cache's own strand reaches
// it through the test thread's queue: the readers run what is queued first.
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "Business/alerts/FIFORowCache.h"
#include "Business/alerts/MessageRow.h"
#include "Business/alerts/MessagesCache.h"
#include "tests/support/QueuePump.h"

namespace nbtest {

class PostedLines {
 public:
  using Line = std::tuple<std::string, int, uint32_t>;  // text, category, colour

  PostedLines()
      : cache_(nbalerts::MessagesCache::Instance(true, [] { return nbalerts::MessagesCache::Environment{}; })) {
    for (int category : {nbalerts::msgcat::kNotice, nbalerts::msgcat::kAdmin, nbalerts::msgcat::kTrading}) {
      views_.push_back(std::make_unique<View>(*this));
      if (nbalerts::msgrows::FIFORowCache* rows = cache_->Category(category)) {
        rows->Attach(views_.back().get());
        views_.back()->source = rows;
      }
    }
    live_ = true;  // the rows the caches held before are replayed to the views, not kept
  }
  ~PostedLines() {
    for (auto& view : views_)
      if (view->source) view->source->Detach(view.get());
  }
  PostedLines(const PostedLines&) = delete;
  PostedLines& operator=(const PostedLines&) = delete;

  const std::vector<Line>& All() {
    PumpPending();
    return lines_;
  }
  std::vector<std::string> Texts() {
    PumpPending();
    std::vector<std::string> out;
    for (const Line& line : lines_) out.push_back(std::get<0>(line));
    return out;
  }
  void Clear() { lines_.clear(); }
  nbalerts::MessagesCache& Cache() const { return *cache_; }
  // A log whose lines reach the cache, to hand where the session's would be.
  nbalerts::MessageLog& Log() { return log_; }

 private:
  struct View : nbalerts::msgrows::FIFORowView {
    explicit View(PostedLines& owner) : owner(owner) {}
    void OnRowAdded(const nbalerts::msgrows::RowPtr& row) override {
      auto* m = dynamic_cast<const nbalerts::MessageRow*>(row.get());
      if (owner.live_ && m) owner.lines_.emplace_back(m->Cell(nbalerts::messagecols::kMessage), m->Category(), m->ColorId());
    }
    void OnRowDropped(const nbalerts::msgrows::RowPtr&) override {}
    PostedLines& owner;
    nbalerts::msgrows::FIFORowCache* source = nullptr;
  };

  std::shared_ptr<nbalerts::MessagesCache> cache_;
  nbalerts::CacheMessageLog log_;
  std::vector<std::unique_ptr<View>> views_;
  std::vector<Line> lines_;
  bool live_ = false;
};

}  // namespace nbtest
