#pragma once
// The window catalogue's own Layout kinds: the tags of window classes that are not built yet,
// the window makers the window modules install at start, the Layout classes of the symbol
// box, the check box, the quote window and the column-list windows, and the window-type
// factory.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"
#include "ui/frame/base/LayoutWindowTree.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/groups/NbAlgebra.h"
#include "ui/frame/main/LayoutSession.h"

namespace nbui::draw {
class DisplayElement;
}  // namespace nbui::draw

namespace nbui::frame {

// Window kinds of window classes that are not built yet; their Layouts keep these tags
// until the class arrives and brings its own.
#define NB_WINDOW_KIND(Name)                                \
  inline const nbcommon::nb_adt::case_tag* Name##Kind() { \
    static const nbcommon::nb_adt::case_tag tag{#Name};   \
    return &tag;                                          \
  }

NB_WINDOW_KIND(QVQuoteWnd)
NB_WINDOW_KIND(QVRandFWnd)
NB_WINDOW_KIND(QVFrameWnd)
NB_WINDOW_KIND(QVPaletteWnd)
NB_WINDOW_KIND(QVTraceWnd)

// Window factories: each constructs one window object and answers its QVWnd part. Until
// their window classes arrive, the quote, risers-and-fallers, frame and palette windows are
// placeholders (PlaceholderWnd.h).
QVWnd* NewQVQuoteWnd(nbui::frame::WindowContext& context);
// The quote window installs its maker at start (ui/quote); a placeholder until then.
void SetQuoteWndCreator(WindowCreator creator);
// The symbol box and the drawn check box of the controls.
QVWnd* NewStockInput(nbui::frame::WindowContext& context);
QVWnd* NewDynCheckBox(nbui::frame::WindowContext& context);
QVWnd* NewQVRandFWnd(nbui::frame::WindowContext& context);
// The older risers and fallers window's maker (ui/scanner); a placeholder until installed.
void SetRandFWndCreator(WindowCreator creator);
// The trace window's maker (ui/devtools); a placeholder until installed.
QVWnd* NewQVTraceWnd(nbui::frame::WindowContext& context);
void SetTraceWndCreator(WindowCreator creator);
QVWnd* NewQVFrameWnd(nbui::frame::WindowContext& context);
QVWnd* NewQVPaletteWnd(nbui::frame::WindowContext& context);

}  // namespace nbui::frame

// Symbol entry child control; its window kind is the symbol box's class.
namespace nbui::controls { class StockInput; }

namespace nbui::frame {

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
  COLORREF background2 = 0;  // the book boxes keep their book's background here too
  COLORREF textColor = 0;
  // No owner sets the two flags or the two values: they keep their one value.
  static constexpr bool flag1 = false;  // the box starts off
  int32_t pixelOffset = 0;
  static constexpr bool flag2 = false;  // the box is drawn left of its caption
  std::string caption;  // may hold two lines joined by "\r\n"
  std::string fontFace;
  int32_t fontSize = 0;
  static constexpr int32_t layoutValue1 = 0;
  static constexpr int32_t layoutValue2 = 0;
};

// The quote montage's defaults, read by the quote window.
// What the level 1 quote window's painter reads of its layout (the layout computes it for
// its window kind; the painter only reads it).
struct QuoteLevel1Look {
  COLORREF valueColour = 0xFFFFFF;
  COLORREF labelColour = 0xFFFF00;
  // The stock layout gives these no colour of their own: they stay white.
  static constexpr COLORREF sizeColour = 0xFFFFFF;      // the last trade's size
  static constexpr COLORREF listSizeColour = 0xFFFFFF;  // sizes of the narrow list
  static constexpr COLORREF listTextColour = 0xFFFFFF;  // sizes of the side headers
  static constexpr COLORREF symbolColours[2] = {0xFFFFFF, 0xFFFFFF};  // the active quote window, the others
  static constexpr COLORREF nameColours[2] = {0xFFFFFF, 0xFFFFFF};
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
  // Client widths (less the right margin) from which the next size class starts; ascending.
  std::vector<int> widthBreakpoints;
  // Pictures; a missing one is not drawn.
  std::shared_ptr<nbui::draw::DisplayElement> framePictures[2];   // active, inactive: sized to the client
  std::shared_ptr<nbui::draw::DisplayElement> insideMarkers[4];   // bid without tier fill, bid with, ask without, ask with
  std::shared_ptr<nbui::draw::DisplayElement> statusPictures[4];  // status "U", "H", "N", any other
  std::shared_ptr<nbui::draw::DisplayElement> openOrderPicture;   // at its place while orders are open
  std::shared_ptr<nbui::draw::DisplayElement> tierBoxFrame;       // the tier box's size; drawn over it while open
  std::vector<std::shared_ptr<nbui::draw::DisplayElement>> pictures;  // drawn in every paint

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

// Makes the Layout of a window type for the configuration of the window it lays out (null:
// none; the rights and limits it reads are off).
using LayoutMaker = std::function<std::shared_ptr<Layout>(nbconfig::QVConfig* config)>;
// The same for a type whose Layout shows what the session it opens in has.
using SessionLayoutMaker =
    std::function<std::shared_ptr<Layout>(nbconfig::QVConfig* config, const LayoutSession& session)>;
// The Layout of a stored window-type name for the window of that configuration, showing the
// session it opens in (without a scanner, its scanner window is refused); empty for a name no
// row matches or that the configuration's rights refuse.
std::shared_ptr<Layout> CreateLayoutForType(const std::string& name, nbconfig::QVConfig* config,
                                            const LayoutSession& session);
// For a type that shows nothing of the session.
inline std::shared_ptr<Layout> CreateLayoutForType(const std::string& name, nbconfig::QVConfig* config) {
  return CreateLayoutForType(name, config, LayoutSession{});
}
// A window type whose Layout class comes with a later library: that library installs the
// type's maker at start; the table's other values still apply. Null puts the table's back.
void SetLayoutTypeMaker(const std::string& name, LayoutMaker make);
void SetSessionLayoutTypeMaker(const std::string& name, SessionLayoutMaker make);
// The quote montage's Layout: "Quotes" (first variant) or "Quote2" (second).
std::shared_ptr<Layout> CreateQuoteLayout(bool secondVariant, nbconfig::QVConfig* config);

}  // namespace nbui::frame
