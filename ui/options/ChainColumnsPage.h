#pragma once
// The option chain's "Columns" settings page: the grid columns page on the chain's own
// template, editing the window's column list that both chain panes show, and "Mirror
// Columns" (the puts pane in reverse order). Sorting is not offered. The list reaches the
// window when the dialog saves; the chain is then built again with the new columns.
// User-interface thread only.
#include <memory>

#include "ui/controls/QVCheckBox.h"
#include "ui/frame/base/WindowSettingsPages.h"
#include "ui/grid/ColumnsPage.h"

namespace nbui::options {

class NBOptionChainWnd;

class QVFormWindowsChainColumns : public nbui::grid::QVFormWindowsColumns {
 public:
  static constexpr UINT kTemplate = 10596;
  static constexpr int kMirrorCheck = 10595;

  // The chain's calls pane holds the kind's catalogue; null when the chain has no panes.
  QVFormWindowsChainColumns(NBOptionChainWnd& chain, plat::CWnd* parent);
  ~QVFormWindowsChainColumns() override;

  static void RegisterTemplate();
  BOOL OnInitDialog() override;
  void InitValues(nbconfig::QVConfig* config) override;
  void PassValues(nbconfig::QVConfig* config) override;
  // An edited caption or argument: a new argument takes its definition's width and caption,
  // anything else is 80 points wide; never sorted.
  void ApplyEdits() override;

  NBOptionChainWnd& chain;
  nbui::controls::QVCheckBox mirrorCheck{nbui::draw::GraphicsUnits::rgb_color(0xFFFFFF), nbui::draw::GraphicsUnits::rgb_color(0x73846B), 0, false};
};

// The page inside the chain window's settings dialog.
class ChainColumnsSettingsPage : public frame::FormHostPage<QVFormWindowsChainColumns> {
 public:
  static constexpr UINT kTemplate = 11404;
  explicit ChainColumnsSettingsPage(NBOptionChainWnd& chain);
};

}  // namespace nbui::options
