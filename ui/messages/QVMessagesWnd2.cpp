#include "ui/messages/QVMessagesWnd2.h"

#include <new>

#include "ui/grid/GridCells.h"

NB_WINDOW_KIND(QVMessagesWnd2)

namespace {
const ColumnIDPtr& Column(const std::string& name) {
  static std::map<std::string, ColumnIDPtr> ids;
  ColumnIDPtr& id = ids[name];
  if (!id) id = ColumnID::Get(name);
  return id;
}
}  // namespace

LayoutMessages2::LayoutMessages2() {
  windowKind = QVMessagesWnd2Kind();
  creator = NewQVMessagesWnd2;
  defaultCategory = "Messages";
  const struct {
    const char* id;
    const char* caption;
    double width;
  } columns[] = {{"COL_MESSAGE", "Message", 800},      {"COL_CATEGORY", "Category", 70},
                 {"COL_TIMESTAMP", "Time", 90},        {"COL_DATE", "Date", 70},
                 {"COL_ACTION", "Action", 96},         {"COL_POSITION", "Position", 75},
                 {"COL_SYMBOL", "Symbol", 60},         {"COL_PRICE", "Price", 110},
                 {"COL_LAST_PRICE", "Last Price", 110}};
  for (const auto& c : columns) catalogue[Column(c.id)] = ColumnDef(Column(c.id), c.caption, c.width, "Messages");
  columnSets["Default"] = {ColumnSpec(Column("COL_TIMESTAMP"), "Time", 83, 0),
                           ColumnSpec(Column("COL_ACTION"), "Action", 82, 1),
                           ColumnSpec(Column("COL_POSITION"), "Position", 75, 1),
                           ColumnSpec(Column("COL_SYMBOL"), "Symbol", 70, 1),
                           ColumnSpec(Column("COL_PRICE"), "Price", 110, 1),
                           ColumnSpec(Column("COL_MESSAGE"), "Message", 240, 1)};
}

MessageGridRow::MessageGridRow(msgrows::RowPtr l) : RowData(0, true), line(std::move(l)) {
  for (const auto& [column, text] : line->Cells()) SetCell(Column(column), std::make_shared<StringCell>(text));
}

// What the trackers add to and drop from: the window's grid rows.
class QVMessagesWnd2::Lines : public msgrows::RowContainer {
 public:
  explicit Lines(QVMessagesWnd2& w) : window(w) {}
  void AddRow(const msgrows::RowPtr& line) override {
    if (!line) return;
    auto& row = window.rows_[line.get()];
    if (row) return;
    row = std::make_shared<MessageGridRow>(line);
    window.AddRow(row);
  }
  void RemoveRow(const msgrows::RowPtr& line) override {
    auto it = line ? window.rows_.find(line.get()) : window.rows_.end();
    if (it == window.rows_.end()) return;
    window.QVColumnedWnd2::RemoveRow(it->second);
    window.rows_.erase(it);
  }
  void UpdateRow(const msgrows::RowPtr&) override {}
  QVMessagesWnd2& window;
};

QVWnd* NewQVMessagesWnd2() { return new (std::nothrow) QVMessagesWnd2; }

void InstallMessagesWnd() {
  for (const std::string name : {"Messages2", "Messages3"})
    Layout::SetTypeMaker(name, [] { return std::make_shared<LayoutMessages2>(); });
}

QVMessagesWnd2::QVMessagesWnd2() : lines_(std::make_unique<Lines>(*this)) {
  AddEntry("MI", &MI, 0);
  AddEntry("MT", &MT, 0);
  AddEntry("MA", &MA, 0);
  AddEntry("MTI", &MTI, 0);
}

QVMessagesWnd2::~QVMessagesWnd2() {
  trackers_.clear();
  rows_.clear();
  cache_.reset();
}

bool QVMessagesWnd2::Create(std::shared_ptr<Layout> layout) {
  if (layout && nb_adt::is<LayoutMessages2>(*layout)) layout_ = std::static_pointer_cast<LayoutMessages2>(layout);
  cache_ = MessagesCache::Instance(true);
  return QVColumnedWnd2::Create(std::move(layout));
}

std::shared_ptr<Layout> QVMessagesWnd2::GetLayout() {
  if (layout_) return layout_;
  return QVColumnedWnd2::GetLayout();
}

std::shared_ptr<RowData> QVMessagesWnd2::RowOf(const msgrows::RowData* line) const {
  auto it = rows_.find(line);
  return it == rows_.end() ? nullptr : it->second;
}

void QVMessagesWnd2::OnInitialized() {
  QVColumnedWnd2::OnInitialized();
  if (!cache_) return;
  for (const auto& [category, count] : {std::pair{msgcat::kNotice, MI.value}, std::pair{msgcat::kTrading, MT.value},
                                        std::pair{msgcat::kAdmin, MA.value}}) {
    auto tracker = std::make_unique<msgrows::FIFORowTracker>(*lines_, count);
    if (msgrows::FIFORowCache* source = cache_->Category(category)) source->Attach(tracker.get());
    trackers_[category] = std::move(tracker);
  }
}

void QVMessagesWnd2::ApplyCounts() {
  const std::pair<int, int32_t> counts[] = {
      {msgcat::kNotice, MI.value}, {msgcat::kTrading, MT.value}, {msgcat::kAdmin, MA.value}};
  for (const auto& [category, count] : counts)
    if (auto it = trackers_.find(category); it != trackers_.end() && it->second->Capacity() != count)
      it->second->SetCapacity(count);
}

void QVMessagesWnd2::UpdateWnd() {
  ApplyCounts();
  QVColumnedWnd2::UpdateWnd();
}
