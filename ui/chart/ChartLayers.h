#pragma once
// The chart's drawing layers, each a display element drawn on the chart strand from the
// chart's geometry: the grid lines of a pane, a study's series (candles, bars, a line, a
// mountain, volume bars), the time and value axis labels, the header with the symbol's
// level-1 figures, and the button strip.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ui/chart/ChartLayout.h"
#include "ui/chart/NBAChartDraw.h"
#include "ui/draw/TextMeasurer.h"
#include "ui/chart/studies/BarPainters.h"
#include "ui/chart/studies/Plotable.h"
#include "ui/draw/BitmapBits.h"
#include "ui/draw/DESummary.h"
#include "ui/draw/DisplayElement.h"
#include "ui/draw/GraphicsUnits.h"
#include "ui/draw/HighlightRect.h"

namespace nbui::draw {
class BitsView;
class ClickText;
}  // namespace nbui::draw
namespace nbconfig { struct AChartStyle; }
namespace nbui::draw {
class BitmapBits;
}

namespace nbui::chart {

struct AChartODParam;

// A one-pixel line from (x0, y0) to (x1, y1), clipped to the view; written, or blended.
void DrawChartLine(const nbui::draw::BitsView& view, int32_t x0, int32_t y0, int32_t x1, int32_t y1, nbui::draw::GraphicsUnits::argb_color c,
                   bool blend = false);

struct ChartColours {
  uint32_t background = 0, foreground = 0xC8FFC8, text = 0xFFFFFF, up = 0x64E164, down = 0x3232FF;
  uint32_t Grid() const;  // the foreground a quarter over the background
};

// The oscillators' pane guides: RSI 70, 50 and 30; stochastics 80, 50 and 20.
struct OscillatorGuides {
  bool rsi = false, stochastics = false;
};

class Gridlines : public nbui::draw::DisplayElement {
 public:
  // session: the chart's hours (1 and 2 shade the extended hours of an intraday chart and
  // mark the regular session's open and close).
  // periodCode: the chart's bar period (its time boundaries; -1: 1 minute when intraday, else
  // a day); labelsRight: the value labels' side, where the pane's border runs.
  Gridlines(OffDrawParamPaneRange pane, ChartColours colours, int32_t spacing, bool horizontal, bool vertical,
            bool intraday, int32_t session = 0, OscillatorGuides guides = {}, int32_t periodCode = -1,
            bool labelsRight = true);
  void Draw(nbui::draw::Canvas& canvas) override;
  // One line of the grid: solid, or dashed along x (1) or y (2) from `origin`.
  struct Line {
    plat::RECT rect{};
    uint32_t colour = 0;  // premultiplied
    uint8_t dash = 0;
    int32_t origin = 0;
  };
  // The lines over the shading, in drawing order, each cut where a later one replaces it
  // (made at the first drawing, then kept).
  const std::vector<Line>& Lines() const;
  // The values the horizontal lines and the guides are drawn at (the value labels take them);
  // a grid value on a guide's row gives way to the guide.
  std::vector<double> values;
  // The major step's values and the guides' (ascending): the value labels take them first.
  std::vector<double> majorValues;

 private:
  bool IsGuide(double v) const;
  // Tinted bands beyond the outer guides, solid lines at them and a dashed one at the middle.
  void DrawGuides(const nbui::draw::BitsView& view) const;
  // The lines of the grid, the guides, the session marks, the day separators and the borders.
  std::vector<Line> MakeLines() const;

  OffDrawParamPaneRange pane_;
  ChartColours colours_;
  bool horizontal_, vertical_, intraday_;
  int32_t session_;
  int32_t periodCode_;
  bool labelsRight_;
  mutable std::vector<Line> lines_;
  mutable bool haveLines_ = false;
  std::vector<std::array<double, 3>> guides_;  // high, middle, low
};

// A series over its pane, drawn by its painter point by point: in full, or only the points
// whose slots meet the drawn part (the newest two on a live trade).
class SimplePlotLayer : public nbui::draw::DisplayElement {
 public:
  SimplePlotLayer(OffDrawParamPaneRange pane, chartstudies::OHLCDrawPtr painter,
                  std::shared_ptr<const chartstudies::PaintedSeries> series);
  void Draw(nbui::draw::Canvas& canvas) override;

  OffDrawParamPaneRange pane;
  chartstudies::OHLCDrawPtr painter;
  std::shared_ptr<const chartstudies::PaintedSeries> series;
};

// Whether a line of the series, joined point to point over its pane, meets the box.
bool SeriesHit(const chartstudies::Plotable& series, const OffDrawParamPaneRange& pane, plat::RECT box);
// A study under the box: the kinds picked by their values by the values of the bars under it
// (Plotable::HitTest), the others by their drawn lines.
bool StudyHit(const chartstudies::Plotable& series, const OffDrawParamPaneRange& pane, plat::RECT box);

// One line of the legend: a study's or drawn tool's title and its newest values, each a
// text element (a width of 0: hidden).
struct LegendEntry {
  std::vector<nbui::draw::DESummary> values;  // one per value line the study reports
  nbui::draw::DESummary title;
  chartstudies::PlotablePtr plotable;  // null for a drawn tool
  PlotParam::Ptr param;
  plat::RECT button{};  // the edit button's place (empty: none)
};

// The legend: at the top left of each pane, one line per study of the pane in the chart's
// order and then the drawn tools in reverse order: the title in the first value's colour,
// then each value in its own colour. Price, orders and executions are never listed, trend
// lines and channels only while selected, the others while the legend is on or they are
// selected; a line that does not fit in its pane is left out, and so are the lines after it.
// The values are read again whenever the legend is drawn, so a live trade's values show when
// the legend's band is redrawn. A selected study's line ends in an edit button (the window's
// button takes the click).
class LegendLayer : public nbui::draw::DisplayElement {
 public:
  struct EditButton {
    std::string study;  // the study's text form
    plat::RECT rect;
  };
  // params: the study each series was made from; tools: the drawn tools of the chart;
  // selected: the selected studies and tools; everyOne: the legend is on (off: only the
  // selected ones are listed).
  LegendLayer(const ChartLayout& layout, std::vector<chartstudies::PlotablePtr> series,
              std::vector<PlotParam::Ptr> params, const PlotParam::List& selected, nbui::draw::TextFont font,
              bool labelsRight, bool everyOne = true, PlotParam::List tools = {}, int32_t periodCode = 8,
              uint32_t background = 0, uint32_t foreground = 0xFFFFFF);
  // The colour of the edit buttons' picture: the foreground at alpha 240.
  static nbui::draw::GraphicsUnits::argb_color ButtonColour(uint32_t foreground) { return nbui::draw::ToPremultipliedARGB(foreground, 240); }
  // One item per study and tool: studies first in their order, tools after them last first.
  void InitProc();
  // Fills and places every item for the geometry and the newest values.
  void LayoutItems(const ChartLayout& layout);
  void Draw(nbui::draw::Canvas& canvas) override;
  // The band of the lines shown, across the panes (empty without lines).
  plat::RECT Bounds() const { return bounds_; }
  // r enlarged by the legend's band.
  plat::RECT LegendBounds(plat::RECT r) const;
  const std::vector<EditButton>& EditButtons() const { return buttons_; }
  const std::deque<LegendEntry>& Items() const { return items_; }

 private:
  bool Listed(const LegendEntry& item) const;

  ChartLayout layout_;
  std::vector<chartstudies::PlotablePtr> series_;
  std::vector<PlotParam::Ptr> params_;
  PlotParam::List tools_;
  PlotParam::List selected_;
  std::deque<LegendEntry> items_;
  std::vector<EditButton> buttons_;
  nbui::draw::TextFont font_;
  bool labelsRight_, everyOne_;
  int32_t periodCode_;
  uint32_t background_;
  std::shared_ptr<nbui::draw::BitmapBits> buttonPicture_;
  plat::RECT bounds_{};
};

// What the axes show besides their labels: the pointer's place in a box while the crosshair
// is on, a highlight while the pointer is over the strip, and the tags (a study's newest
// values on its pane's axis, a drawn tool's times on the time axis).
struct AxisMarks {
  const NBAChartDraw* host = nullptr;  // the pointer's place is read from it when drawn
  bool snapPrice = false;              // the price pane's box shows the snapped price
  bool highlight = true;               // off with the style's "disable selection"
  bool labelsRight = true;             // the value axes stand right of their panes
};

// The height of an axis label: the label font's height and a tenth of it.
int32_t AxisLabelHeight(const nbui::draw::TextFont& font);
// The small mark an axis draws at each of its labels: the foreground at alpha 100, `width` x
// `height` scaled pixels.
void MakeAxisTick(nbui::draw::BitmapBits& tick, uint32_t foreground, double width, double height);
struct AxisTag {
  double value = 0;  // a value on a value axis; a time (100-ns ticks) on the time axis
  std::string text;  // empty on the time axis: the time's text
  uint32_t colour = 0;
};
// Tags read when the axis is drawn (what a selection or a drag under way shows).
using AxisTagSource = std::function<std::vector<AxisTag>()>;

// The cursor box: a summary callout of the style's text on its background, its pointer on the
// side towards the chart (pointerSide: 256 plus 0 top, 1 right, 2 bottom, 3 left).
void DrawAxisBox(nbui::draw::Canvas& canvas, plat::RECT box, const nbui::draw::TextFont& font,
                 const ChartColours& colours, std::string_view text, uint16_t pointerSide);
// A tag: a summary callout of the style's text on the tag's colour, its pointer as the cursor
// box's.
void DrawAxisTag(nbui::draw::Canvas& canvas, plat::RECT box, const nbui::draw::TextFont& font,
                 const ChartColours& colours, const AxisTag& tag, uint16_t pointerSide);

class XLabelLayer : public nbui::draw::DisplayElement {
 public:
  // labelPoints: the label font's size in points; the time texts are drawn at 0.8 (a bar's),
  // 0.9 and 1.0 (a coarser period's, the latter over finer texts) of it.
  struct TimeLabel {
    int32_t barX = 0;  // the left edge of its bar, where its tick goes
    std::string text;
    double points = 0;
    plat::RECT rect{};
  };
  // The labels of the last range laid out, kept by the window between its layouts: a range of
  // the same bar times, strip, font and size takes them as they are. Also the texts' measured
  // sizes in that font. Used on one strand.
  struct Cache {
    int32_t period = 0;
    plat::RECT rect{};
    int32_t plotWidth = 0;
    nbui::draw::TextFont font;
    double labelPoints = 0;
    std::vector<int64_t> times;  // the bars' in view, 0 where none
    bool valid = false;
    std::vector<TimeLabel> shown;
    std::vector<int32_t> ticks;
    nbui::draw::TextFont extentsFont;
    std::unordered_map<std::string, plat::SIZE> extents;
  };

  // cache: null lays the labels out anew.
  XLabelLayer(OffDrawParamPaneRange axis, nbui::draw::TextFont font, ChartColours colours, double labelPoints,
              AxisMarks marks = {}, std::vector<AxisTag> toolTimes = {}, Cache* cache = nullptr);
  void Draw(nbui::draw::Canvas& canvas) override;
  // Times tagged besides toolTimes, read at each draw.
  void SetLiveTags(AxisTagSource source) { live_ = std::move(source); }

  // The texts shown, from the finest period to the coarsest, each by time; and their ticks.
  const std::vector<TimeLabel>& ShownLabels() const { return shown_; }
  const std::vector<int32_t>& Ticks() const { return ticks_; }

 private:
  // Texts at the bars' period and at each coarser calendar period up to the year; a coarser
  // text hides the finer ones it overlaps, and no two of a period overlap.
  void LayoutLabels(Cache* cache);

  // A box of the time's full text centred on x, kept inside the strip.
  plat::RECT TimeBox(nbui::draw::Canvas& canvas, double x, const std::string& text, int32_t pad) const;

  OffDrawParamPaneRange axis_;
  nbui::draw::TextFont font_;
  ChartColours colours_;
  double labelPoints_;
  AxisMarks marks_;
  std::vector<AxisTag> toolTimes_;
  AxisTagSource live_;
  nbui::draw::HighlightRect highlight_;
  nbui::draw::BitmapBits tick_;
  std::vector<TimeLabel> shown_;
  std::vector<int32_t> ticks_;
};

class YLabelLayer : public nbui::draw::DisplayElement {
 public:
  // priceAxis: the newest close is shown in a box on it; volumeValues: the values are volumes;
  // tags: the newest values of the pane's studies; values: the pane's grid values, of which
  // majorValues are taken first.
  YLabelLayer(OffDrawParamPaneRange axis, std::vector<double> values, nbui::draw::TextFont font,
              ChartColours colours, bool colourize, double previousClose, bool priceAxis, bool volumeValues,
              AxisMarks marks = {}, std::vector<AxisTag> tags = {}, int32_t paneKind = 0,
              std::vector<double> majorValues = {});
  void Draw(nbui::draw::Canvas& canvas) override;
  // Values tagged besides tags, read at each draw.
  void SetLiveTags(AxisTagSource source) { live_ = std::move(source); }

  // The grid values that get labels in a pane from bottom to top, each label `labelHeight`
  // pixels of the pane's `height`: the major ones a label's span apart from the bottom up,
  // then the minor ones a span clear of the chosen below and more than a span of those above.
  static std::vector<double> ChooseLabelValues(const std::vector<double>& major, const std::vector<double>& minor,
                                               double top, double bottom, int32_t labelHeight, int32_t height);

  struct ValueLabel {
    double value = 0;
    int32_t lineY = 0;  // the value's row
    std::string text;
    uint32_t colour = 0;
    plat::RECT rect{};
  };
  // The labels drawn, from the bottom up, and the rows of their ticks.
  const std::vector<ValueLabel>& ShownLabels() const { return shown_; }
  const std::vector<int32_t>& Ticks() const { return ticks_; }
  // The boxes of the tags' values (those built with the layer and those read now), one for
  // each tag (empty for a tag without text or a value outside the strip): each centred on its
  // value's row, and those of values close together laid one under the other in the order of
  // their rows, kept inside the strip.
  std::vector<plat::RECT> TagBoxes(int32_t h) const { return TagBoxes(Tags(), h); }
  // The crosshair's value box for row y: a label's height, centred on the row and kept inside
  // the strip; empty when the row lies outside it.
  plat::RECT CursorBox(int32_t y, int32_t h) const;

 private:
  std::vector<AxisTag> Tags() const;
  std::vector<plat::RECT> TagBoxes(const std::vector<AxisTag>& tags, int32_t h) const;
  void LayoutLabels(const std::vector<double>& majorValues);

  // A box of the axis's width and a label's height centred on row y, kept inside the strip
  // until it lies more than its height below the strip or wholly above it.
  plat::RECT RowBox(int32_t y, int32_t h) const;

  OffDrawParamPaneRange axis_;
  std::vector<double> values_;
  nbui::draw::TextFont font_;
  ChartColours colours_;
  bool colourize_;
  double previousClose_;
  bool priceAxis_;
  bool volumeValues_;
  AxisMarks marks_;
  std::vector<AxisTag> tags_;
  AxisTagSource live_;
  int32_t paneKind_;
  nbui::draw::HighlightRect highlight_;
  nbui::draw::BitmapBits tick_;
  std::vector<ValueLabel> shown_;
  std::vector<int32_t> ticks_;
};

// Which of the level-1 figures the header shows (the chart style's "l1Show" options).
struct HeaderFigureOptions {
  bool price = true, change = true, bidAsk = true, volume = true, previousClose = true, highLow = true;
  static HeaderFigureOptions Of(const nbconfig::AChartStyle& style);
};

// One figure of the header: a text in its place (placement 0 left, 1 centred, 2 right), or
// the tick arrow's picture.
struct HeaderFigure {
  std::string text;
  plat::RECT rect{};
  uint32_t colour = 0;
  int32_t placement = 0;
  std::shared_ptr<nbui::draw::BitmapBits> picture;
};

class HeaderPaneLayer : public nbui::draw::DisplayElement {
 public:
  // symbolBox: where the symbol entry shows the symbol (empty: the header draws it).
  HeaderPaneLayer(plat::RECT strip, const NBAChartDraw& host, std::string symbol, nbui::draw::TextFont symbolFont,
                  nbui::draw::TextFont font, ChartColours colours, plat::RECT symbolBox = plat::RECT{},
                  HeaderFigureOptions options = {});
  void Draw(nbui::draw::Canvas& canvas) override;
  // The level-1 figures from x = left onward between top and bottom, each shown only when
  // its option is on and the record has data, each as wide as its text and two average
  // characters, at least its least width: the price's whole part and its decimals, the tick
  // arrow, the change, bid and ask, the volume (neither for an index), the previous close,
  // high and low. The arrows are the drawing parameters' (none: no arrow).
  static std::vector<HeaderFigure> LevelOneFigures(const Level1Data& l1, HeaderFigureOptions options,
                                                   const ChartColours& colours, const nbui::draw::TextFont& font,
                                                   nbui::draw::TextMeasurer& measurer, int32_t left, int32_t top,
                                                   int32_t bottom, const AChartODParam* arrows);
  // With the crosshair on or the summaries shown: the price bar's and every study's values
  // of the bar under the pointer, which the header shows in place of the figures; the price
  // bar's in the price study's line colour (`colour` without a price study).
  static std::vector<chartstudies::DataWindowItem> Summaries(const NBAChartDraw& host, uint32_t colour);
  // Where the summaries go when the chart puts them in a box ("Info Box"): a box as wide as
  // its widest entry and a line per entry, at the saved position (fractions of the room
  // beside the symbol entry); empty otherwise or without summaries.
  static plat::RECT SummaryBox(const NBAChartDraw& host, const std::vector<chartstudies::DataWindowItem>& items,
                         nbui::draw::TextMeasurer& measurer);
  // The box's top left corner for a saved position (client coordinates).
  static plat::POINT SummaryBoxPlace(const ChartLayout& layout, double relX, double relY);
  // The saved position of a box grabbed at `grab` and dragged from `press` to `drag`: kept in
  // the room beside the symbol entry, and from the entry's height to three entries above the
  // bottom.
  static std::pair<double, double> DragBox(const ChartLayout& layout, plat::POINT grab, plat::POINT press, plat::POINT drag);

 private:
  bool DrawSummaries(nbui::draw::Canvas& canvas, int32_t left);
  void DrawSummaryBox(nbui::draw::Canvas& canvas, plat::RECT box, const std::vector<chartstudies::DataWindowItem>& items);

  const NBAChartDraw& host_;
  std::string symbol_;
  nbui::draw::TextFont symbolFont_, font_;
  ChartColours colours_;
  plat::RECT symbolBox_;
  HeaderFigureOptions options_;
};

// The face each strip button shows (0 normal, 1 hot, 2 pressed): set on the window thread as
// the pointer moves over the buttons, read by the strips' layer on the drawing strand.
class StripFaceStates {
 public:
  void Set(const void* button, uint8_t face);
  uint8_t Get(const void* button) const;
  void Forget(const void* button);

 private:
  mutable std::mutex mutex_;
  std::unordered_map<const void*, uint8_t> faces_;
};

// A strip of buttons (the chart-parameter buttons, the toolbar's tools), each a label in its
// place over the face its state shows; without faces the selected one is filled in the grid
// colour. The buttons' own elements take the clicks.
class ButtonPaneLayer : public nbui::draw::DisplayElement {
 public:
  struct Entry {
    std::string label;
    plat::RECT rect;
    bool selected;
    std::shared_ptr<nbui::draw::BitmapBits> picture;  // left of the label when given
    std::array<std::shared_ptr<nbui::draw::BitmapBits>, 3> faces{};  // normal, hot, pressed
    const void* button = nullptr;                                         // its key in the face states
  };
  ButtonPaneLayer(plat::RECT strip, std::vector<Entry> entries, nbui::draw::TextFont font, ChartColours colours,
                  std::shared_ptr<const StripFaceStates> states = nullptr);
  void Draw(nbui::draw::Canvas& canvas) override;
  // The buttons from the strip's left, each as wide as its label (and its picture): in one row
  // as tall as the strip, or, with a row height, in rows of that height wrapped at the
  // strip's right edge.
  static std::vector<plat::RECT> PlaceButtons(plat::RECT strip, const std::vector<std::string>& labels,
                                        const nbui::draw::TextFont& font, int32_t rowHeight = 0,
                                        const std::vector<std::shared_ptr<nbui::draw::BitmapBits>>& pictures = {});

 private:
  std::vector<Entry> entries_;
  nbui::draw::TextFont font_;
  ChartColours colours_;
  std::shared_ptr<const StripFaceStates> states_;
};

// Value texts of the axes: two decimals over a wide range, two to four over a narrow one,
// thousands separated; volumes shortened with K, M, B and T.
std::string FormatPriceValue(double value, double range);
std::string FormatVolumeValue(double value);

}  // namespace nbui::chart
