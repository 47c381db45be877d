// The book window's model and data path: creation, the venue tables and boxes, the owned
// book and its messages, the symbol with its permission answer, and the saved text.
#include "ui/quote/EcpBookWnd.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Business/marketdata/MarketDataMessages.h"
#include "Business/marketdata/QuoteLocalMessages.h"
#include "Business/secmaster/SecurityMaster.h"
#include "config/QVConfig.h"
#include "config/QVConfigHandlers.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/StockInput.h"
#include "ui/frame/groups/Group.h"
#include "ui/settings/QVFormWindowsBook.h"
#include "ui/frame/main/LayoutKinds.h"

using nbrt::Message;
using nbrt::ObserverSet;

using nbui::frame::GroupManager;
using nbui::frame::Layout;
using nbui::frame::LayoutCheckBox;
using nbui::frame::LayoutECPBook;
using nbui::frame::LayoutECPBookWndKind;
using nbui::frame::QVBaseWnd;
using nbui::frame::QVBaseWnd2;
using nbui::frame::QVWnd;
using nbui::frame::SetEcpBookWndCreator;

using nbconfig::ConfigValueRgb;
using nbconfig::ConfigValueWatch;
using nbconfig::ConfigValueVector;
using nbconfig::QVConfig;
using nbconfig::QVConfigSettings;
using plat::CWnd;
using plat::IsWindowVisible;
using plat::RECT;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbui::controls::QVCheckBox;
using nbui::controls::StockInput;

using nbui::settings::BookWindowHooks;

namespace DpiPoints = nbrt::DpiPoints;

namespace nb_adt = nbcommon::nb_adt;

using nbmarketdata::ECPBook;
namespace ECPBookMessages = nbmarketdata::ECPBookMessages;
using nbmarketdata::EcnQuote;

using nbsecmaster::SecurityMaster;

using namespace QuoteMessages;
using ECPBookMessages::MsgRspUpdateBidAskNew;

namespace nbui::quote {

namespace {

int32_t EcpPt(double points) { return DpiPoints::ToPixels(points); }

QVConfigSettings* EcpSettings(QVConfig* c) { return c ? &c->Settings() : nullptr; }

// An index the list refuses gives 0, which is black.
COLORREF EcpListColor(const ConfigValueVector<ConfigValueRgb>& list, size_t index) {
  ConfigValueRgb::ValueType c{};
  return list.GetAt(index, c) ? static_cast<COLORREF>(c.value) : 0;
}

// A box caption or configured name: the first venue code and the second one (empty when none).
std::pair<std::string, std::string> EcpSplitVenues(const std::string& text) {
  // Takes the first and the last four characters, whatever separates them: "ISLD\r\nNSDQ" gives
  // ISLD and NSDQ. Text of up to four characters is a single venue.
  if (text.size() <= 4) return {text, {}};
  return {text.substr(0, 4), text.substr(text.size() - 4)};
}

// Empty fields are kept, because their position carries the meaning: "1&&C123" gives "1", an empty
// field and "C123". Empty text gives one empty field.
std::vector<std::string> EcpSplitFields(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t amp = text.find('&', start);
    out.push_back(text.substr(start, amp == std::string::npos ? std::string::npos : amp - start));
    if (amp == std::string::npos) break;
    start = amp + 1;
  }
  return out;
}

// The pointers do not own the windows; the constructor adds each window and the destructor takes
// it out.
std::vector<QVEcpBookWnd*>& EcpLiveWindows() {
  static std::vector<QVEcpBookWnd*> windows;
  return windows;
}

}  // namespace

bool BookRowLess::operator()(const BookRow* a, const BookRow* b) const {
  // Bids run from the highest price down and asks from the lowest up, so each set begins with its
  // best price: a bid of 10.02 comes before 10.01, an ask of 10.03 before 10.04. Size is not
  // compared, so it may change while the row is in the set, and a venue has at most one row per
  // price on a side. The side is read from the first row alone, so bids and asks must stay in
  // separate sets.
  if (a->price != b->price) return a->isBid ? a->price > b->price : a->price < b->price;
  return a->venue < b->venue;
}

// A replaceable permission source: when one is set, OnGroupSymbol asks it instead of the security
// master.
std::function<void(const std::string&, const std::shared_ptr<std::function<void(const std::string&, bool)>>&)>&
QVEcpBookWnd::PermissionRequester() {
  static std::function<void(const std::string&, const std::shared_ptr<std::function<void(const std::string&, bool)>>&)>
      requester;
  return requester;
}

const std::vector<QVEcpBookWnd*>& QVEcpBookWnd::BookWindows() { return EcpLiveWindows(); }

// The book exists from here on, but it is not observed until Create attaches the slot.
QVEcpBookWnd::QVEcpBookWnd(const nbui::frame::WindowContext& context)
    : nbui::frame::QVBaseWnd2(context), itemsFont{"Arial", EcpPt(8), 400, false, false},
      book(new ECPBook(context.MarketData(), true, true)),
      entitledBoxes(std::make_unique<BookVenueBoxes>(this)) {
  EcpLiveWindows().push_back(this);
}

QVEcpBookWnd::~QVEcpBookWnd() {
  // The watches hold callbacks that capture this window, so they go first. Leaving the live list
  // next keeps the settings hooks from reaching a window that is being taken apart.
  settingWatches_.clear();
  auto& live = EcpLiveWindows();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  // The slot must come off before the rows are freed and the book deleted, as a message from the
  // book would change those rows.
  DetachBook();
  ClearRows();
  entitledBoxes.reset();
  permissionCallback.reset();
  venues.clear();
  shownVenues.clear();
  venueById.clear();
  delete book;
  book = nullptr;
  layout.reset();
}

// The slot sits in the book's own observer set, so each new book has to be attached afresh, as
// ApplySymbol does.
void QVEcpBookWnd::AttachBook() {
  if (book) book->Set()->AddSlot(Slot(), {ObserverSet::kAll});
}

void QVEcpBookWnd::DetachBook() {
  if (book) book->Set()->RemoveAll(Slot());
}

bool QVEcpBookWnd::Create(std::shared_ptr<Layout> given) {
  // A layout of another kind leaves the member null, and the code below copes with that; the base
  // still gets the layout as it was given and decides whether creation succeeds.
  layout = given && given->windowKind == LayoutECPBookWndKind() ? std::static_pointer_cast<LayoutECPBook>(given)
                                                                 : nullptr;
  showEcnBoxes = layout && layout->bookFlag;
  rowsRect.left = EcpPt(15);
  rowsRect.top = layout && layout->lengths.size() > 2 ? layout->lengths[2] : EcpPt(24);
  AttachBook();
  if (!QVBaseWnd2::Create(std::move(given))) return false;
  // A value nobody watches announces no change: the window watches the two it follows.
  if (QVConfig* c = Config()) {
    // Remembered so that OnEmbedApply can tell a change of this value from an apply that has
    // another cause.
    minSharesSeen = c->Settings().MinBookDisplayShares.value;
    for (nbconfig::ConfigValue* value : {static_cast<nbconfig::ConfigValue*>(&c->Settings().MinBookDisplayShares),
                                         static_cast<nbconfig::ConfigValue*>(&c->Rights().MarketPerm)})
      settingWatches_.push_back(std::make_unique<ConfigValueWatch>(value, [this] { ScheduleSettingsApply(); }));
  }
  scrollOffset = lastHeadingScroll = 0;
  return true;
}

int QVEcpBookWnd::OnCreate(LPCREATESTRUCT cs) {
  if (QVBaseWnd::OnCreate(cs) == -1) return -1;
  ApplyFonts();
  // A timer message with id 0 makes OnTimer call RebuildVenues. Posting it puts that off until
  // creation has returned to the message loop.
  PostMessage(WM_TIMER, 0, 0);
  return 0;
}

int* QVEcpBookWnd::GetFocusControlId() { return &focusId_; }

// Null when there is no window yet, no control with this id, or a control that is not a check box,
// so callers must check.
QVCheckBox* QVEcpBookWnd::VenueBox(unsigned id) const {
  return GetSafeHwnd() ? dynamic_cast<QVCheckBox*>(GetDlgItem(static_cast<int>(id))) : nullptr;
}

void QVEcpBookWnd::OnTimer(UINT_PTR id) {
  QVBaseWnd2::OnTimer(id);
  // The base's settings-apply timer is its own; every other timer message rebuilds.
  if (id != kApplyTimer) RebuildVenues();
}

// Fills the venue tables from the boxes, whose ids start at 1701. A box that names two venues
// files the second under its id plus 100: box 1703 with ISLD and NSDQ gives 1703 for ISLD and 1803
// for NSDQ. OnVenueBox depends on these tables, so a box has no effect until this has run.
void QVEcpBookWnd::RebuildVenues() {
  UpdateLinkBox();
  RunBookCommand(kCmdFontsChanged);
  textColorByVenue.clear();
  backColorByVenue.clear();
  QVConfigSettings* s = EcpSettings(Config());
  const int count = layout ? layout->bookCount : 0;
  auto configured = [&](int i) {
    std::string name;
    if (s) s->BookNames.GetAt(static_cast<size_t>(i - 1), name);
    return name;
  };
  auto fontColor = [&](int i) { return s ? EcpListColor(s->BookFontColors, static_cast<size_t>(i)) : 0; };
  auto bgColor = [&](int i) { return s ? EcpListColor(s->BookBgColors, static_cast<size_t>(i)) : 0; };
  // For a box that is missing or off, where the codes and the text colour come from the
  // configuration and not from the box.
  auto colourFromConfig = [&](int i) {
    const auto [first, second] = EcpSplitVenues(configured(i));
    for (const std::string& code : {first, second}) {
      if (code.empty()) continue;
      textColorByVenue[code] = fontColor(i);
      backColorByVenue[code] = bgColor(i);
    }
  };
  for (int i = 1; i <= count; ++i) {
    const unsigned b = 1700u + static_cast<unsigned>(i);
    QVCheckBox* box = VenueBox(b);
    if (!box) {
      colourFromConfig(i);
      continue;
    }
    const auto [first, second] = EcpSplitVenues(box->GetWindowTextString());
    const COLORREF text = box->textColour;
    venueById[b] = first;
    venues[first] = VenueEntry{b, text};
    if (!second.empty()) {
      venueById[b + 100] = second;
      venues[second] = VenueEntry{b + 100, text};
    }
    // A box is on if it is ticked now or if the restored text listed it, so both sources are
    // merged before the decision.
    if (box->checked) boxesOn.insert(b);
    if (!boxesOn.count(b)) {
      colourFromConfig(i);
      continue;
    }
    shownVenues[first] = VenueEntry{b, text};
    if (!second.empty()) shownVenues[second] = VenueEntry{b + 100, text};
    // OnVenueBox reads the tick to choose between loading and removing, and looks the venue up in
    // the tables, so both must be in place before the call.
    box->checked = true;
    OnVenueBox(b);
    const COLORREF back = bgColor(i);
    for (const std::string& code : {first, second}) {
      if (code.empty()) continue;
      textColorByVenue[code] = text;
      backColorByVenue[code] = back;
    }
    box->backgroundColour = back;
  }
}

void QVEcpBookWnd::OnVenueBoxCommand(UINT id) { OnVenueBox(id); }

void QVEcpBookWnd::OnVenueBox(unsigned id) {
  QVCheckBox* box = VenueBox(id);
  unsigned key = id;
  // An id above 1799 without a box of its own stands for a second venue, which belongs to the box
  // 100 below: 1803 leads to box 1703.
  if (!box && id > 1799) {
    key = id - 100;
    box = VenueBox(key);
  }
  if (!box) return;
  const std::string caption = box->GetWindowTextString();
  std::string second;
  // The second code starts two characters after the carriage return, past the line feed: in
  // "ISLD\r\nNSDQ" the return is at 4 and the code begins at 6. The bound keeps a caption that
  // ends at the return from throwing.
  if (const size_t cr = caption.find('\r'); cr != std::string::npos && cr != 0)
    second = caption.substr(std::min(caption.size(), cr + 2));
  auto found = venueById.find(key);
  if (found == venueById.end()) return;
  const std::string first = found->second;
  if (box->checked) {
    auto v = venues.find(first);
    if (v == venues.end()) return;
    boxesOn.insert(key);
    // The venue has to be marked as shown first, because LoadVenue adds no rows for one that is
    // not.
    shownVenues[first] = v->second;
    LoadVenue(first);
    if (!second.empty())
      if (auto v2 = venues.find(second); v2 != venues.end()) {
        shownVenues[second] = v2->second;
        LoadVenue(second);
      }
  } else {
    boxesOn.erase(key);
    // Once the venue is unmarked, ApplyLineUpdate ignores its changes, so no row comes back after
    // the removal.
    shownVenues.erase(first);
    RemoveVenue(first);
    if (!second.empty()) {
      shownVenues.erase(second);
      RemoveVenue(second);
    }
  }
  InvalidateArea(rowsRect);
  box->Invalidate();
}

// Copies the venue's levels from the book into rows on both sides. A price the venue already has
// keeps its old row and size, so a caller that wants a fresh picture calls RemoveVenue first.
void QVEcpBookWnd::LoadVenue(const std::string& venue) {
  scrollOffset = 0;
  if (book && shownVenues.count(venue)) {
    for (bool isBid : {true, false}) {
      BookRowSet& side = isBid ? bids : asks;
      for (const EcnQuote& q : isBid ? book->BidLevels() : book->AskLevels()) {
        if (q.market != venue) continue;
        auto* row = new BookRow{venue, q.price, q.size, isBid};
        // The sets own their rows through plain pointers; a row the set refuses as a duplicate
        // still belongs to this function and is freed here.
        if (!side.insert(row).second) delete row;
      }
    }
  }
  InvalidateWhole();
}

void QVEcpBookWnd::RemoveVenue(const std::string& venue) {
  scrollOffset = 0;
  for (BookRowSet* side : {&bids, &asks}) {
    for (auto it = side->begin(); it != side->end();) {
      if ((*it)->venue == venue) {
        // Erasing by iterator does not call the comparison, so the freed row is not read again.
        delete *it;
        it = side->erase(it);
      } else {
        ++it;
      }
    }
  }
  InvalidateWhole();
}

// Frees the rows without asking for a redraw, which lets the destructor use it as well.
void QVEcpBookWnd::ClearRows() {
  scrollOffset = 0;
  for (BookRowSet* side : {&bids, &asks}) {
    for (BookRow* row : *side) delete row;
    side->clear();
  }
}

// ---------------------------------------------------------------------------------------------
// Symbol

void QVEcpBookWnd::OnGroupSymbol() {
  QVBaseWnd2::OnGroupSymbol();
  UpdateLinkBox();
  const std::string symbol = GetSymbol();
  // Compared with the last symbol asked for, not the one on display, so a repeat is also dropped
  // while the answer is still awaited.
  if (symbol == requestedSymbol) return;
  requestedSymbol = symbol;
  // The symbol comes back with the answer, so ApplySymbol works on the one that was asked about
  // and not on what the group holds by then.
  permissionCallback = std::make_shared<std::function<void(const std::string&, bool)>>(
      [this](const std::string& s, bool permitted) { ApplySymbol(s, permitted); });
  if (PermissionRequester()) {
    PermissionRequester()(symbol, permissionCallback);
  } else if (SecurityMaster* master = Context().SecurityMaster()) {
    master->CheckSymbolPermission(symbol, permissionCallback);
  } else {
    // With nobody to ask, the symbol counts as permitted.
    ApplySymbol(symbol, true);
  }
}

void QVEcpBookWnd::ApplySymbol(const std::string& given, bool permitted) {
  // A refusal carries on with an empty symbol, so the rows and the book of the previous symbol are
  // still cleared away.
  const std::string symbol = permitted ? given : std::string();
  ClearRows();
  DetachBook();
  // The new book is made before the old one is deleted, so if making it throws, the member still
  // points to a live book.
  ECPBook* made = new ECPBook(Context().MarketData(), true, true);
  delete book;
  book = made;
  // Attached before the symbol is set, so that nothing the book announces while taking it is
  // missed.
  AttachBook();
  book->SetSymbol(symbol);
  displayedSymbol = symbol;
  scrollOffset = 0;
  InvalidateWhole();
}

void QVEcpBookWnd::OnSymbolEntered() {
  CWnd* focus = CWnd::GetFocus();
  auto* entry = dynamic_cast<StockInput*>(focus);
  // Only a symbol entry that has the focus and is a direct child of this window counts.
  if (!entry || entry->GetParent() != this) return;
  scrollOffset = 0;
  const std::string text = entry->GetWindowTextString();
  if (text.empty()) return;
  entry->SetWindowText("");
  const std::string symbol = Config() ? Config()->ExpandStockShortcut(text) : text;
  // The symbol goes to the group and not to the book, which takes one only in ApplySymbol, after
  // the permission answer.
  if (auto g = GetGroup()) g->SetSymbol(symbol, 0, "", {});
}

// Shows the group's state in the link box. Without a group or in group 0 it is ticked in the
// layout's colour, in a numbered group with source members ticked in green, and in any other
// numbered group unticked in the layout's colour. White stands in when the layout has no matching
// check box.
void QVEcpBookWnd::UpdateLinkBox() {
  auto* box = dynamic_cast<QVCheckBox*>(GetSafeHwnd() ? GetDlgItem(kLinkBox) : nullptr);
  if (!box) return;
  COLORREF layoutColour = 0xFFFFFF;
  if (layout)
    for (const auto& child : layout->children)
      if (child && child->controlId == static_cast<int32_t>(kLinkBox))
        if (nb_adt::is<LayoutCheckBox>(*child)) layoutColour = static_cast<const LayoutCheckBox&>(*child).textColor;
  auto g = GetGroup();
  if (!g || g->GetNumber() == 0) {
    box->checked = true;
    box->textColour = layoutColour;
  } else if (g->HasSourceMembers()) {
    box->checked = true;
    box->textColour = RGB(0, 255, 0);
  } else {
    box->checked = false;
    box->textColour = layoutColour;
  }
  box->Invalidate();
}

void QVEcpBookWnd::OnLinkBox() {
  auto g = GetGroup();
  auto& manager = Context().Groups();
  // A window alone in a numbered group returns to group 0; in every other case it moves to a new
  // group.
  if (g && g->GetNumber() != 0 && g->GetMembers().size() == 1)
    SetGroup(manager.GetGroup(0));
  else
    SetGroup(manager.NewGroup());
  UpdateLinkBox();
}

// ---------------------------------------------------------------------------------------------
// Messages

void QVEcpBookWnd::HandleMessage(const Message* message) {
  if (!message) return;
  QVBaseWnd2::HandleMessage(message);
  // The base has seen the message by now; without a window there is nothing to update here.
  if (!GetSafeHwnd()) return;
  switch (message->type) {
    case ECPBookMessages::kRspUpdateBidAskNew:
      ApplyLineUpdate(*static_cast<const MsgRspUpdateBidAskNew*>(message));
      break;
    case kRspError:
      ClearRows();
      displayedSymbol.clear();
      break;
    case kRspECN: {
      // Mend: loading a snapshot over the venue's lines kept the prices it no longer quotes,
      // stale levels shown as live; the snapshot replaces the venue's lines.
      const std::string venue = static_cast<const MsgRspECN*>(message)->mmid;
      RemoveVenue(venue);
      LoadVenue(venue);
      break;
    }
    case kRspDirectQuotesLost:
      // In this message the text names the venue whose quotes stopped, while in kRspNew below it
      // is the symbol to display.
      RemoveVenue(message->text);
      break;
    case kRspClear:
      ClearRows();
      displayedSymbol.clear();
      InvalidateWhole();
      break;
    case kRspNew:
      ClearRows();
      displayedSymbol = message->text;
      InvalidateWhole();
      break;
    default:
      break;
  }
}

// Applies one changed price level without reloading the venue. Changes for a venue that is not
// shown are skipped, since LoadVenue reads its levels from the book when its box is turned on.
void QVEcpBookWnd::ApplyLineUpdate(const MsgRspUpdateBidAskNew& m) {
  const std::string& venue = m.quote.market;
  if (!shownVenues.count(venue) || m.change == MsgRspUpdateBidAskNew::kNone) return;
  BookRowSet& side = m.isBid ? bids : asks;
  const RECT& sideRect = m.isBid ? bidRect : askRect;
  // Rows are matched by side, price and venue, so the probe finds its row whatever size that row
  // holds. It also serves as the source of a newly inserted row.
  BookRow probe{venue, m.quote.price, m.quote.size, m.isBid};
  // Counts from the best price and stops at visibleRows, so a long book is not walked to its end:
  // with 20 visible rows, the row at position 500 gives 20, meaning out of sight.
  auto indexOf = [&](BookRowSet::iterator it) {
    int32_t index = 0;
    for (auto i = side.begin(); i != it && index < visibleRows; ++i) ++index;
    return index;
  };
  auto invalidateFrom = [&](int32_t index) {
    // Redraws only if the row starts inside the side's area. With a top of 30 and rows of 12
    // pixels, index 3 starts at 66.
    const int32_t top = sideRect.top + index * rowHeight;
    if (top < sideRect.bottom && IsWindowVisible()) InvalidateWhole();
  };
  switch (m.change) {
    case MsgRspUpdateBidAskNew::kInserted: {
      auto* row = new BookRow(probe);
      auto [it, inserted] = side.insert(row);
      // The venue already has a row at this price; it stays as it is and the new one is freed.
      if (!inserted) {
        delete row;
        return;
      }
      const int32_t index = indexOf(it);
      if (index >= visibleRows) return;
      invalidateFrom(index);
      break;
    }
    case MsgRspUpdateBidAskNew::kRemoved: {
      auto it = side.find(&probe);
      if (it == side.end()) return;
      // The position is taken before the row is erased, because the iterator is invalid
      // afterwards.
      const int32_t index = indexOf(it);
      delete *it;
      side.erase(it);
      if (index >= visibleRows) return;
      invalidateFrom(index);
      break;
    }
    case MsgRspUpdateBidAskNew::kSizeChanged: {
      auto it = side.find(&probe);
      if (it == side.end()) return;
      (*it)->size = m.quote.size;
      // Size plays no part in the order, so the row was changed where it stands, and a redraw is
      // needed only if it can be seen.
      if (indexOf(it) < visibleRows) InvalidateWhole();
      break;
    }
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// Settings apply and entitlements

void QVEcpBookWnd::OnEmbedApply() {
  QVConfigSettings* s = EcpSettings(Config());
  // The size filter follows the setting only when its value has changed, so an apply for another
  // reason leaves the window's own choice alone. A change from 0 to 100 turns the filter on, and
  // one back to 0 turns it off.
  if (s && s->MinBookDisplayShares.value != minSharesSeen) {
    minSharesSeen = s->MinBookDisplayShares.value;
    filterBySize = minSharesSeen != 0;
  }
  QVBaseWnd2::OnEmbedApply();
  if (!GetSafeHwnd() || !entitledBoxes) return;
  // The two tables run in parallel: the entitlement at k governs the box whose caption contains
  // one of the codes at k. ISLD and NSDQ therefore share one entitlement.
  static const char* const kNames[5] = {"ECN:ARCA", "ECN:NSDQ", "ECN:BLUE", "ECN:OCEA", "ECN:OPEN"};
  static const char* const kCodes[5][2] = {{"ARCA", nullptr}, {"ISLD", "NSDQ"}, {"BLUE", nullptr},
                                            {"OCEA", nullptr}, {"OPEN", nullptr}};
  const int count = layout ? layout->bookCount : 0;
  for (int k = 0; k < 5; ++k) {
    unsigned& id = entitledBoxes->boxIds[k];
    // A box is searched for only until it is found. An id of 0 means not found yet, so the next
    // apply tries again.
    if (id == 0) {
      for (int i = 1; i <= count && id == 0; ++i) {
        QVCheckBox* box = VenueBox(1700u + static_cast<unsigned>(i));
        if (!box) continue;
        const std::string caption = box->GetWindowTextString();
        for (const char* code : kCodes[k])
          if (code && caption.find(code) != std::string::npos) id = 1700u + static_cast<unsigned>(i);
      }
    }
    QVCheckBox* box = id ? VenueBox(id) : nullptr;
    if (!box) continue;
    // Without a configuration no venue counts as entitled.
    const bool entitled = Config() && Config()->Rights().HasEntitlement(kNames[k]);
    entitledBoxes->applied[k] = entitled;
    if (entitled) {
      box->EnableWindow(TRUE);
      box->ShowWindow(SW_SHOW);
    } else {
      box->EnableWindow(FALSE);
      // The tick is cleared so that OnVenueBox below removes the venue's rows. Gaining the
      // entitlement shows the box but leaves its tick as it was.
      box->checked = false;
      box->ShowWindow(SW_HIDE);
    }
    box->Invalidate();
    // Comes last because it acts on the tick settled above.
    OnVenueBox(id);
  }
}

// ---------------------------------------------------------------------------------------------
// Saved text

std::string QVEcpBookWnd::GetEmbedString(int) {
  auto g = GetGroup();
  const int number = g ? g->GetNumber() : 0;
  std::string out = std::to_string(number + 1 + (showEcnBoxes ? 0 : 10000)) + "&";
  // The symbol runs into the two flags. Mend: left out for a window alone in a numbered
  // group, the symbol was lost on a plain restart (the groups' symbols are kept only in saved
  // layout files), and the window came back empty; it is always written.
  // The book's symbol, which a lost connection's clear keeps (an index symbol the book does not
  // take is none). Mend: a book without a quote service takes no symbol at all, so a window
  // saved then lost the symbol it showed and came back empty; the shown one is written.
  out += !book ? std::string() : book->HasQuoteService() ? book->Symbol() : displayedSymbol;
  out += showHeading ? "1" : "0";
  out += sizeInLots ? "1" : "0";
  // Each column value takes one character, and the reader accepts only 0 to 3.
  out += "&C" + std::to_string(priceColumn) + std::to_string(venueColumn) + std::to_string(sizeColumn);
  out += std::string("&") + (filterBySize ? "1" : "0");
  const int count = layout ? layout->bookCount : 0;
  for (int i = 1; i <= count; ++i)
    if (QVCheckBox* box = VenueBox(1700u + static_cast<unsigned>(i))) out += std::string("&") + (box->checked ? "1" : "0");
  return out;
}

void QVEcpBookWnd::SetEmbedString(int, const std::string& text) {
  const std::vector<std::string> fields = EcpSplitFields(text);
  size_t f = 0;
  if (f < fields.size()) {
    int value = 0;
    // The conversion throws on text that is not a number or is out of range; such text counts as
    // 0.
    try {
      value = std::stoi(fields[f]);
    } catch (...) {
      value = 0;
    }
    showEcnBoxes = value < 10000;
    // Undoes the sum made when saving: 3 gives group 2, and 10003 gives group 2 with the ECN boxes
    // off. A value of 0 gives -1, and the group is left alone.
    const int number = value % 10000 - 1;
    if (number >= 0) SetGroup(Context().Groups().GetGroup(number));
    ++f;
  }
  if (f < fields.size()) {
    const std::string& shl = fields[f];
    auto flag = [](char c) { return c == '0' || c == '1'; };
    // Two characters starting with a flag are the flags alone, without a symbol. Longer text that
    // ends in a flag has the symbol in front of its last two characters, so "ABC10" is ABC with
    // heading on and lots off. Anything else is taken as a symbol.
    if (shl.size() == 2 && flag(shl[0])) {
      restoredSymbol.clear();
      showHeading = shl[0] == '1';
      sizeInLots = shl[1] == '1';
    } else if (shl.size() >= 2 && flag(shl.back())) {
      restoredSymbol = shl.substr(0, shl.size() - 2);
      showHeading = shl[shl.size() - 2] == '1';
      sizeInLots = shl.back() == '1';
    } else {
      restoredSymbol = shl;
    }
    ++f;
  }
  // This field is optional: when the text has none, the position does not move and the same field
  // is read as the size filter.
  if (f < fields.size() && !fields[f].empty() && fields[f][0] == 'C') {
    const std::string& c = fields[f];
    auto digit = [&](size_t i, int32_t& into) {
      // A missing character or one outside 0 to 3 leaves the column as it was.
      if (i < c.size() && c[i] >= '0' && c[i] <= '3') into = c[i] - '0';
    };
    digit(1, priceColumn);
    digit(2, venueColumn);
    digit(3, sizeColumn);
    // A column set to 0 is not counted, so "C103" gives two columns.
    columnCount = (priceColumn != 0) + (venueColumn != 0) + (sizeColumn != 0);
    ++f;
  }
  if (f < fields.size()) {
    if (fields[f] == "1") filterBySize = true;
    ++f;
  }
  // The ticks are only noted here; RebuildVenues applies them to the boxes when the posted timer
  // message arrives. If there is no window yet, OnCreate posts that message itself.
  boxesOn.clear();
  const int count = layout ? layout->bookCount : 9;
  for (int i = 1; i <= count && f < fields.size(); ++i, ++f)
    if (fields[f] == "1") boxesOn.insert(1700u + static_cast<unsigned>(i));
  // Mend: kept but not applied, the restored symbol was lost after a plain restart, where the
  // window's group has no symbol of its own, and the window came back empty; a group that has
  // no symbol yet takes the window's.
  if (auto g = GetGroup(); g && !restoredSymbol.empty() && g->GetSymbol().empty()) g->SetSymbol(restoredSymbol, 0, "", {});
  if (GetSafeHwnd()) PostMessage(WM_TIMER, 0, 0);
  if (!childrenFound) {
    childrenFound = true;
    FindChildren();
  }
}

void QVEcpBookWnd::FindChildren() {
  if (!GetSafeHwnd()) return;
  // Walks the direct children and keeps the first symbol entry and the first check box captioned
  // "link" in upper or lower case.
  for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetNextWindow()) {
    if (!symbolEdit && dynamic_cast<StockInput*>(child)) symbolEdit = child;
    if (!linkBox && dynamic_cast<QVCheckBox*>(child)) {
      std::string t = child->GetWindowTextString();
      // The cast to unsigned char is needed because tolower is undefined for negative character
      // values.
      for (char& ch : t) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      if (t == "link") linkBox = child;
    }
  }
}

QVWnd* NewQVEcpBookWndImpl(nbui::frame::WindowContext& context) { return new (std::nothrow) QVEcpBookWnd(context); }

void InstallEcpBookWndCreator() {
  SetEcpBookWndCreator(NewQVEcpBookWndImpl);
  auto& hooks = BookWindowHooks::Instance();
  // The hooks read the live list when they are called, so windows opened later are included.
  hooks.deferAll = [] {
    for (QVEcpBookWnd* w : QVEcpBookWnd::BookWindows()) w->deferred = true;
  };
  // The command is posted, so each window handles it in its own turn of the message loop; one
  // without a handle is passed over.
  hooks.resumeAll = [](UINT command) {
    for (QVEcpBookWnd* w : QVEcpBookWnd::BookWindows())
      if (w->GetSafeHwnd()) w->PostMessage(WM_COMMAND, command, 0);
  };
}

}  // namespace nbui::quote
