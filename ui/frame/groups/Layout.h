#pragma once
// Layout: the descriptor of one window before and while it exists: the window class to
// build (its creator and window-kind tag), the stored window-type name, the default
// rectangle, colours, flags, link behaviour, menu placement and the child windows.
// Layouts are made by the window-type factory (Layout::CreateForType), by the frame's own
// Layout and by window classes; user-interface thread only.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"
#include "ui/frame/groups/NbAlgebra.h"

class QVWnd;
class DisplayElement;
namespace OffDrawGraphics {
class BitmapBits;
}

using WindowCreator = QVWnd* (*)();

class Layout : public std::enable_shared_from_this<Layout>, public nbcommon::nb_adt::algebra<Layout> {
 public:
  Layout();
  Layout(const Layout&) = delete;
  Layout& operator=(const Layout&) = delete;

  void SetMenuCaption(const char* caption) { menuCaption = caption ? caption : ""; }
  // Pixel rectangle from an origin and a size in points, each edge converted on its own.
  void SetRectPoints(double x, double y, double width, double height);

  // Creates the window of the layout and, inside it, the windows of its children. A layout
  // without creator makes no window but its children are still created (with no parent).
  // A window whose creation fails is destroyed, not registered, gets no children, and the
  // result is null (one log line with the type name).
  static QVWnd* CreateWindowTree(std::shared_ptr<Layout> layout);
  // The Layout of a stored window-type name; empty for a name no row matches or that the
  // user's rights refuse.
  static std::shared_ptr<Layout> CreateForType(const std::string& name);
  // A window type whose Layout class comes with a later library: that library installs the
  // type's maker at start; the table's other values still apply. Null puts the table's back.
  static void SetTypeMaker(const std::string& name, std::function<std::shared_ptr<Layout>()> make);
  // The quote montage's Layout: "Quotes" (first variant) or "Quote2" (second).
  static std::shared_ptr<Layout> CreateQuoteLayout(bool secondVariant);

  const nbcommon::nb_adt::case_tag* windowKind = nullptr;  // tag of the window class the creator builds
  WindowCreator creator = nullptr;
  QVWnd* parentWindow = nullptr;
  std::vector<std::shared_ptr<Layout>> children;
  int32_t controlId = 0;
  std::vector<std::shared_ptr<DisplayElement>> handlers;
  int32_t bitmapId = 1464;
  std::string windowTypeName;
  // 0 no limit; n > 0 at most n while the rights' ApplyMaxLimits is on; -n at most n always.
  int32_t windowCountLimit = 0;
  RECT rect{0, 0, 0, 0};
  bool frameStyle = true;
  bool extraFlag1 = false;
  std::set<uint32_t> idSet;
  int32_t pixelLength1 = 0;
  int32_t pixelLength2;  // 3 points
  int32_t sequenceNumber;
  COLORREF background = 0;
  bool perPagePlacement = false;
  bool onePerPage = false;
  bool singleInstance = false;  // one window of the type at a time
  int32_t colorScheme = 0;
  int32_t linkMode = 0;  // 0..5; 0 joins no group at creation
  bool publishGroup = true;
  int32_t groupNumber = 0;
  bool linkItems = false;
  bool unlinkAll = false;
  bool noDrag = true;
  int64_t symbolDelay = 0;  // milliseconds
  int32_t linkOrder = -1;
  bool extraFlag2 = true;
  bool linkable = true;
  COLORREF colorA = 0x60FFFF;
  COLORREF colorB = 0x73846B;
  int32_t menuCommandId = 3024;
  int32_t orderNumber = INT_MAX;
  std::string menuGroup;
  std::string menuCaption;
  std::shared_ptr<OffDrawGraphics::BitmapBits> picture;

  // The Layout2 part, or null (Layouts carry no virtual table to ask).
  class Layout2* AsLayout2();
  const class Layout2* AsLayout2() const;

 protected:
  bool isLayout2_ = false;
};

// The Layout base of settings-bearing windows.
class Layout2 : public Layout {
 public:
  Layout2() { isLayout2_ = true; }
  std::string nameStem;
  std::string settingsFamily;
  bool copyDefaults1 = true;
  bool copyDefaults2 = true;
  bool settingsPage = true;
  // The grid font of kinds that have one (face, size in points, style 1 plain to 4 bold
  // italic); nothing for the others.
  virtual void SetGridFont(const std::string& face, double points, int32_t style) {}
};

inline Layout2* Layout::AsLayout2() { return isLayout2_ ? static_cast<Layout2*>(this) : nullptr; }
inline const Layout2* Layout::AsLayout2() const { return isLayout2_ ? static_cast<const Layout2*>(this) : nullptr; }

// True when a's order number is lower, or on equal numbers when a's window-type name sorts
// first (bytewise, a prefix first).
bool LayoutOrderLess(const std::shared_ptr<Layout>& a, const std::shared_ptr<Layout>& b);

// Converts points to pixels with the screen DPI.
int32_t LayoutPx(double points);

// What the Layout code needs of the application that it cannot read from the configuration
// yet; the application installs it, tests install their own.
struct LayoutEnvironment {
  std::function<void(const std::string& category, const std::string& text)> log;
  // Page addresses of the windows section ("RankingsDailyUrl", "FundamentalsUrl", ...).
  std::function<std::string(const std::string& key)> windowsUrl;
  // The business core's scanner-available flag.
  std::function<bool()> scannerAvailable;
  static LayoutEnvironment& Instance();
};

// Window kinds of window classes that are not built yet; their Layouts keep these tags
// until the class arrives and brings its own.
#define NB_WINDOW_KIND(Name) \
  inline const nbcommon::nb_adt::case_tag* Name##Kind() {  \
    static const nbcommon::nb_adt::case_tag tag{#Name};     \
    return &tag;                                  \
  }

NB_WINDOW_KIND(QVQuoteWnd)
NB_WINDOW_KIND(QVRandFWnd)
NB_WINDOW_KIND(QVFrameWnd)
NB_WINDOW_KIND(QVPaletteWnd)
NB_WINDOW_KIND(QVTraceWnd)

// Window factories: each constructs one window object and answers its QVWnd part. Until
// their window classes arrive, the quote, risers-and-fallers, frame, palette and symbol
// entry windows are placeholders (PlaceholderWnd.h).
QVWnd* NewQVQuoteWnd();
// The quote window installs its maker at start (ui/quote); a placeholder until then.
void SetQuoteWndCreator(WindowCreator creator);
// The symbol box comes with the controls, which install its maker at start; until then a
// placeholder.
QVWnd* NewStockInput();
void SetStockInputCreator(WindowCreator creator);
// The drawn check box comes with the controls too (a placeholder until installed).
QVWnd* NewDynCheckBox();
void SetDynCheckBoxCreator(WindowCreator creator);
QVWnd* NewQVRandFWnd();
// The older risers and fallers window's maker (ui/scanner); a placeholder until installed.
void SetRandFWndCreator(WindowCreator creator);
// The trace window's maker (ui/devtools); a placeholder until installed.
QVWnd* NewQVTraceWnd();
void SetTraceWndCreator(WindowCreator creator);
QVWnd* NewQVFrameWnd();
QVWnd* NewQVPaletteWnd();
QVWnd* NewPlaceholderWnd();

// Symbol entry child control; its window kind is the symbol box's class.
class StockInput;
class LayoutStockInput : public Layout, public nbcommon::nb_adt::algebra_case<Layout, LayoutStockInput> {
 public:
  explicit LayoutStockInput(int32_t maxLength = 20);
  COLORREF color1 = 0;
  COLORREF color2 = 0;
  std::string fontFace;
  int32_t fontSize = 0;
  int16_t style = 0;
  int32_t maxLength;
  std::string rejectedChars;
  static const char kRejectedChars[];
};

// Check box child control.
class LayoutCheckBox : public Layout, public nbcommon::nb_adt::algebra_case<Layout, LayoutCheckBox> {
 public:
  LayoutCheckBox();
  COLORREF background2 = 0;
  COLORREF textColor = 0;
  bool flag1 = false;
  int32_t pixelOffset = 0;
  bool flag2 = false;
  std::string caption;  // may hold two lines joined by "\r\n"
  std::string fontFace;
  int32_t fontSize = 0;
  int32_t layoutValue1 = 0;
  int32_t layoutValue2 = 0;
};

// The quote montage's defaults, read by the quote window.
// What the level 1 quote window's painter reads of its layout (the layout computes it for
// its window kind; the painter only reads it).
struct QuoteLevel1Look {
  COLORREF valueColour = 0xFFFFFF;
  COLORREF sizeColour = 0xFFFFFF;      // the last trade's size
  COLORREF listSizeColour = 0xFFFFFF;  // sizes of the narrow list
  COLORREF listTextColour = 0xFFFFFF;  // sizes of the side headers
  COLORREF labelColour = 0xFFFF00;
  COLORREF symbolColours[2] = {0xFFFFFF, 0xFFFFFF};  // the active quote window, the others
  COLORREF nameColours[2] = {0xFFFFFF, 0xFFFFFF};
  // x offsets of one size class: inside a line of the narrow list (from its left: the end of
  // the size text and the start of the name; from its right: the price's split and margin),
  // the side headers' size edge (from the cell's left), the symbol and name x. A negative
  // offset leaves the painter's own division of the line into thirds.
  struct Offsets {
    int sizeEdge = -1, nameStart = -1, priceSplit = -1, priceMargin = 2, headerSizeEdge = -1;
    int symbolX = -1, nameX = -1;
  };
  std::vector<Offsets> bySizeClass;  // the last one serves the larger classes
  int topStripHeight = 0;            // 0: the header's own height
  // Pictures; a missing one is not drawn.
  std::shared_ptr<DisplayElement> framePictures[2];   // active, inactive: sized to the client
  std::shared_ptr<DisplayElement> insideMarkers[4];   // bid without tier fill, bid with, ask without, ask with
  std::shared_ptr<DisplayElement> statusPictures[4];  // status "U", "H", "N", any other
  std::shared_ptr<DisplayElement> openOrderPicture;   // at its place while orders are open
  std::shared_ptr<DisplayElement> tierBoxFrame;       // at its place while the tier box is open
  std::vector<std::shared_ptr<DisplayElement>> pictures;  // drawn in every paint

  const Offsets& OffsetsOf(int sizeClass) const {
    static const Offsets none;
    if (bySizeClass.empty()) return none;
    return bySizeClass[static_cast<size_t>(std::clamp(sizeClass, 0, static_cast<int>(bySizeClass.size()) - 1))];
  }
};

class LayoutQuote : public Layout, public nbcommon::nb_adt::algebra_case<Layout, LayoutQuote> {
 public:
  LayoutQuote();
  // The level 1 window's look.
  QuoteLevel1Look level1;
  // The window is dragged by a top strip of this height in pixels while the flag is set.
  bool captionStrip = false;
  int captionStripHeight = 0;
  bool quoteFlag = false;
  std::vector<std::string> fonts;
  std::vector<COLORREF> colors;
  std::vector<COLORREF> colorList1;
  std::vector<COLORREF> colorList2;
  COLORREF montageBackground = 0;
  std::shared_ptr<LayoutStockInput> symbolEntry;  // the second variant keeps it outside the children
};

// Column definition of the column-list windows.
struct LayoutColumnDef {
  int32_t index = 0;
  int32_t width = 0;
  int32_t width2 = 0;
  int32_t minWidth = 0;
  std::string caption;
  std::string caption2;
  int32_t value0 = 0;
  int32_t valueMinus1 = -1;
};

// Column-list windows (trace, older risers and fallers).
class LayoutTrace : public Layout, public nbcommon::nb_adt::algebra_case<Layout, LayoutTrace> {
 public:
  LayoutTrace();
  std::string fontFace;
  int32_t length1 = 0;
  int32_t length2 = 0;
  int32_t length3 = 0;
  int32_t length4 = 0;
  COLORREF color1 = 0;
  COLORREF color2 = 0;
  std::string font2Face = "Arial";
  int32_t font2Size;  // 12 points of 1/72 inch in pixels
  int32_t count = 0;
  bool traceFlag1 = false;
  bool traceFlag2 = false;
  std::vector<LayoutColumnDef> columns;
};

class LayoutRandF : public LayoutTrace, public nbcommon::nb_adt::algebra_case<Layout, LayoutRandF> {
 public:
  LayoutRandF();
  COLORREF randfColors[5] = {0, 0, 0, 0, 0};
};
