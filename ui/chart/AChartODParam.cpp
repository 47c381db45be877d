#include "ui/chart/AChartODParam.h"

#include <atomic>

namespace {
std::atomic<int64_t> g_generation{0};

void ReadStudies(AChartODParam& p) {
  for (const std::string& text : p.style.studies) p.studies.push_back(PlotParam::FromString(text));
  if (p.style.ordersParam) {
    PlotParam::Ptr orders = PlotParam::FromString(*p.style.ordersParam);
    p.orders = std::dynamic_pointer_cast<const OrdersPlotParam>(orders);
  }
}
}  // namespace

AChartODParam::AChartODParam(std::string symbol, const AChartStyle& style, const AChartParam& params,
                             const AChartShared& shared, Buttons toolButtons, Buttons paramButtons, double priceScale,
                             double priceOffset, bool showToolbar, bool showHeader, bool showButtons, bool showSummary,
                             double summaryBoxX, double summaryBoxY)
    : symbol(std::move(symbol)),
      style(style),
      params(params),
      shared(shared),
      toolButtons(std::move(toolButtons)),
      paramButtons(std::move(paramButtons)),
      priceScale(priceScale),
      priceOffset(priceOffset),
      showToolbar(showToolbar),
      showHeader(showHeader),
      showButtons(showButtons),
      showSummary(showSummary),
      summaryBoxX(summaryBoxX),
      summaryBoxY(summaryBoxY),
      generation(++g_generation) {
  ReadStudies(*this);
}

AChartODParam::AChartODParam(const AChartODParam& o)
    : symbol(o.symbol),
      style(o.style),
      params(o.params),
      shared(o.shared),
      toolButtons(o.toolButtons),
      paramButtons(o.paramButtons),
      toolbarFont(o.toolbarFont),
      buttonFont(o.buttonFont),
      studies(o.studies),
      orders(o.orders),
      priceScale(o.priceScale),
      priceOffset(o.priceOffset),
      showToolbar(o.showToolbar),
      showHeader(o.showHeader),
      showButtons(o.showButtons),
      showSummary(o.showSummary),
      summaryBoxX(o.summaryBoxX),
      summaryBoxY(o.summaryBoxY),
      selectedName(o.selectedName),
      generation(++g_generation) {}
