#pragma once
// The "Messages" grid window: side by side the newest notices, administrator and trading
// lines of the shared messages cache, "MI", "MA" and "MT" of each (50 in a new window); a
// lowered count drops the oldest of that kind, a raised one brings back what the cache still
// holds. Its being open makes the cache, so lines posted from then on are kept.
// User-interface thread only.
#include <map>
#include <memory>

#include "Business/alerts/FIFORowCache.h"
#include "Business/alerts/MessagesCache.h"
#include "config/ValueAtomic.h"
#include "ui/grid/LayoutColumnedWnd2.h"
#include "ui/grid/QVColumnedWnd2.h"
#include "ui/grid/RowData.h"

class LayoutMessages2 : public LayoutColumnedWnd2, public nb_adt::algebra_case<Layout, LayoutMessages2> {
 public:
  LayoutMessages2();
};

// A cache line as a grid row: a text cell per column the line fills, the line's colour.
class MessageGridRow : public RowData {
 public:
  explicit MessageGridRow(msgrows::RowPtr line);
  uint32_t GetTextColor() const override { return line->ColorId(); }
  const msgrows::RowPtr line;
};

class QVMessagesWnd2 : public QVColumnedWnd2 {
 public:
  QVMessagesWnd2();
  ~QVMessagesWnd2() override;

  bool Create(std::shared_ptr<Layout> layout) override;
  std::shared_ptr<Layout> GetLayout() override;
  void OnInitialized() override;
  void UpdateWnd() override;

  // The grid row shown for a cache line, or null.
  std::shared_ptr<RowData> RowOf(const msgrows::RowData* line) const;
  size_t LineCount() const { return rows_.size(); }

  ValueLong MI{50}, MT{50}, MA{50}, MTI{0};

 private:
  class Lines;
  void ApplyCounts();

  std::shared_ptr<LayoutMessages2> layout_;
  std::shared_ptr<MessagesCache> cache_;
  std::unique_ptr<Lines> lines_;
  std::map<int, std::unique_ptr<msgrows::FIFORowTracker>> trackers_;  // by category
  std::map<const msgrows::RowData*, std::shared_ptr<MessageGridRow>> rows_;
};

// Makes "Messages2" and "Messages3" build this window from now on.
void InstallMessagesWnd();
QVWnd* NewQVMessagesWnd2();
