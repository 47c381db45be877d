#pragma once
// QVEcpBookWnd: the ECN book window ("Books"). For one symbol it shows the quotes each
// configured venue posts in its own book, bids on the left and asks on the right, one line per
// venue quote in that venue's colours. Each window has one check box per configured venue;
// the venue tables are built from the shared book settings ("BookNames" and the colours).
// The window owns the ECPBook that feeds it. User-interface thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Business/marketdata/ECPBook.h"
#include "ui/draw/TextRenderer.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/base/QVBaseWnd2.h"

namespace nbconfig { class ConfigValueWatch; }
namespace nbui::controls { class QVCheckBox; }

namespace nbui::quote {

// One line of a side; owned by the side set that holds it.
struct BookRow {
  std::string venue;
  double price = 0;
  int32_t size = 0;
  bool isBid = false;
};

// Bids by falling price, asks by rising price; equal prices by venue code (bytewise).
struct BookRowLess {
  bool operator()(const BookRow* a, const BookRow* b) const;
};
using BookRowSet = std::set<BookRow*, BookRowLess>;

class QVEcpBookWnd;

// The boxes of the five venues whose lines need an entitlement, found once.
struct BookVenueBoxes {
  explicit BookVenueBoxes(QVEcpBookWnd* owner) : owner(owner) {}
  QVEcpBookWnd* owner;
  unsigned boxIds[5] = {0, 0, 0, 0, 0};  // "ARCA", "ISLD"/"NSDQ", "BLUE", "OCEA", "OPEN"
  bool applied[5] = {false, false, false, false, false};
};

class QVEcpBookWnd : public nbui::frame::QVBaseWnd2 {
 public:
  struct VenueEntry {
    unsigned boxId = 0;
    COLORREF textColor = 0;
  };
  static constexpr unsigned kSymbolEntry = 100, kLinkBox = 101, kFirstVenueBox = 1701, kLastVenueBox = 1720;
  // Commands of the menu and of the settings tab.
  static constexpr UINT kCmdShowBoxes = 30102, kCmdSymbolEntered = 30065;
  static constexpr UINT kCmdRefreshAll = 31527, kCmdColorsChanged = 31533, kCmdFontsChanged = 31534;
  static constexpr UINT kCmdSizeInLots = 31535, kCmdHeading = 31536, kCmdFilterBySize = 31635;
  static constexpr UINT kCmdFirstColumn = 31636, kCmdLastColumn = 31647;
  // The price, the venue code and the size.
  enum Item { kPrice = 0, kVenue = 1, kSize = 2 };

  explicit QVEcpBookWnd(const nbui::frame::WindowContext& context);
  ~QVEcpBookWnd() override;

  // QVWnd
  bool Create(std::shared_ptr<nbui::frame::Layout> layout) override;
  void PaintContent(nbui::draw::Canvas& canvas) override;
  // QVBaseWnd
  std::shared_ptr<nbui::frame::Layout> GetLayout() override { return layout; }
  int* GetFocusControlId() override;
  void AppendSettingsMenu(plat::CMenu& menu, UINT flags, plat::POINT point) override;
  std::string GetEmbedString(int version) override;
  void SetEmbedString(int version, const std::string& text) override;
  void OnGroupSymbol() override;
  // QVBaseWnd2
  nbui::frame::SettingsPageList CreateSettingsForm() override;
  void OnEmbedApply() override;
  // Observer
  void HandleMessage(const nbrt::Message* message) override;
  BOOL PreTranslateMessage(plat::MSG* msg) override;

  void LoadVenue(const std::string& venue);
  void RemoveVenue(const std::string& venue);
  void ClearRows();
  void OnVenueBox(unsigned id);
  void RebuildVenues();
  void ApplySymbol(const std::string& symbol, bool permitted);
  // The symbol entry's Enter.
  void OnSymbolEntered();
  void OnLinkBox();
  // Sets the Link box from the window's group.
  void UpdateLinkBox();

  void ApplyFonts();
  void Relayout();
  void RelayoutAndRepaint();
  // Moves an item to column 1..3, or hides it with 0.
  void SetColumn(Item item, int column);
  // Runs one of the window's own commands; false for others.
  bool RunBookCommand(UINT id);
  // Ctrl+Up / Ctrl+Down; true when the key was taken.
  bool ScrollKey(bool down);

  // The venue box with the id, or null.
  nbui::controls::QVCheckBox* VenueBox(unsigned id) const;
  void InvalidateArea(const plat::RECT& r);
  void InvalidateWhole();
  static std::string FormatPrice(double price, int decimals);
  // A line's size as shown (in lots of 100 while sizeInLots is on).
  std::string SizeText(int32_t size) const { return std::to_string(sizeInLots ? size / 100 : size); }

  // Where permission requests go (the security master when unset); tests answer themselves.
  static std::function<void(const std::string&, const std::shared_ptr<std::function<void(const std::string&, bool)>>&)>&
  PermissionRequester();
  // Every live book window, in creation order.
  static const std::vector<QVEcpBookWnd*>& BookWindows();

  bool inFullRefresh = false;
  bool fullRepaint = false;
  bool deferred = false;
  bool childrenFound = false;
  bool sizeInLots = false;
  bool filterBySize = false;
  bool showHeading = true;
  int32_t minSharesSeen = 0;
  std::shared_ptr<nbui::frame::LayoutECPBook> layout;
  std::string requestedSymbol;
  int32_t scrollOffset = 0;
  int32_t lastHeadingScroll = 0;
  int32_t priceColumn = 1, venueColumn = 0, sizeColumn = 2;
  int32_t columnCount = 2;
  plat::RECT rowsRect{0, 0, 0, 0};
  int32_t separatorTop = 0, separatorBottom = 0;
  int32_t visibleRows = 0;
  int32_t separatorX = 0;
  plat::RECT bidRect{0, 0, 0, 0}, askRect{0, 0, 0, 0};
  int32_t bidColumns[3][2] = {{0, 0}, {0, 0}, {0, 0}};
  int32_t askColumns[3][2] = {{0, 0}, {0, 0}, {0, 0}};
  int32_t rowHeight = 0;
  int32_t headingHeight = 0;
  nbui::draw::TextFont rowFont;
  nbui::draw::TextFont symbolFont;
  nbui::draw::TextFont itemsFont;
  nbmarketdata::ECPBook* book = nullptr;
  std::string displayedSymbol;
  std::string restoredSymbol;
  std::map<std::string, COLORREF> textColorByVenue, backColorByVenue;
  std::set<unsigned> boxesOn;
  std::map<unsigned, std::string> venueById;
  std::map<std::string, VenueEntry> venues;
  std::map<std::string, VenueEntry> shownVenues;
  plat::CWnd* symbolEdit = nullptr;
  plat::CWnd* linkBox = nullptr;
  BookRowSet bids, asks;
  bool showEcnBoxes = true;
  std::shared_ptr<std::function<void(const std::string&, bool)>> permissionCallback;
  std::unique_ptr<BookVenueBoxes> entitledBoxes;

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  void OnTimer(UINT_PTR id);
  void OnSize(UINT type, int cx, int cy);
  void OnCommandId(UINT id);
  void OnVenueBoxCommand(UINT id);
  DECLARE_MESSAGE_MAP()

 private:
  // Line update of one venue quote (1505).
  void ApplyLineUpdate(const nbmarketdata::ECPBookMessages::MsgRspUpdateBidAskNew& m);
  void AttachBook();
  void DetachBook();
  void FindChildren();
  // A side's columns for the current columnCount.
  void PlaceColumns(const plat::RECT& side, int32_t (&columns)[3][2]) const;
  void PaintSide(nbui::draw::Canvas& canvas, const plat::RECT& u, const BookRowSet& rows, const plat::RECT& side,
                 const int32_t (&columns)[3][2], bool isBid, int first, int last, int32_t minSize);
  int focusId_ = kSymbolEntry;
  // The minimum size and the market rights, watched while the window lives.
  std::vector<std::unique_ptr<nbconfig::ConfigValueWatch>> settingWatches_;
};

// Makes the book window's type create QVEcpBookWnd windows.
void InstallEcpBookWndCreator();
nbui::frame::QVWnd* NewQVEcpBookWndImpl(nbui::frame::WindowContext& context);

}  // namespace nbui::quote
