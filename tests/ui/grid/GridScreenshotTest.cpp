// Screenshots of grid windows drawn off screen with a pinned font, against golden images:
// a sorted 20-row grid with a selected run, gridlines and a footer row; and a cascading grid
// whose hidden header the frame shows in exchanged colours.
#include <gtest/gtest.h>

#include "tests/support/FreshDrawServices.h"
#include "tests/support/NeedsFacility.h"

#include <filesystem>
#include <map>

#include "platform/gui/DrawPlatformServices.h"
#include "tests/support/PictureCompare.h"
#include "tests/ui/draw/PngFile.h"
#include "tests/ui/grid/GridTestRows.h"
#include "tests/ui/grid/GridWindowSupport.h"
#include "ui/grid/ColumnedBackground.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include "tests/support/TestWindowContext.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::grid::QVColumnedWnd2;

using plat::CRect;
using plat::RECT;
namespace gridtest {
namespace {

// The golden images contain this font's glyphs, so text drawn in another face would not match
// them.
constexpr const char* kPinnedFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class FooterWnd : public TestGridWnd {
 public:

  using TestGridWnd::TestGridWnd;
  // Both answers come from footer, so they agree: null means no footer rows, a set row means
  // exactly one.
  bool HasFooterRows() override { return footer != nullptr; }
  int GetFooterRowCount() override { return footer ? 1 : 0; }
  const Row& GetFooterRow(int) override { return footer; }
  Row footer;
};

struct GridScreenshotTest : GridFixture {
  // As a member it is destroyed after TearDown has run, when the test no longer draws.
  const nbtest::FreshDrawServicesAfterwards freshAfterwards;  // the services SetUp installs
  void SetUp() override {
    NB_NEED(std::filesystem::exists(kPinnedFont), "pinned test font missing: " << kPinnedFont);
    // Qt returns -1 when it cannot load the file, and then there would be no family to take below.
    const int id = QFontDatabase::addApplicationFont(kPinnedFont);
    ASSERT_GE(id, 0);
    // Text asked for in Arial can now resolve to the pinned family. The substitution holds for the
    // whole process, which is why TearDown removes it.
    QFont::insertSubstitution("Arial", QFontDatabase::applicationFontFamilies(id).at(0));
    plat::InstallPlatformServices(nullptr);
  }
  // GoogleTest also calls this when SetUp stopped early; removing a substitution that was never
  // added does nothing.
  void TearDown() override { QFont::removeSubstitutions("Arial"); }

  // The window's own areas, its header items and its list, composed as on screen.
  PngImage Shot(QVColumnedWnd2& w) {
    // The window's own content is painted first and the header and list are copied over it, each
    // from a canvas with its own origin at the place the layout gave it. In the other order the
    // content could cover them.
    const RECT client = w.GetContentSize();
    nbui::draw::Canvas canvas(client);
    w.PaintContent(canvas);
    auto& g = w.GridImpl();
    if (g.headerShown) {
      nbui::draw::Canvas header(RECT{0, 0, g.headerRect.right - g.headerRect.left, g.headerRect.bottom});
      header.GetView().FillRect(header.GetRect(), GraphicsUnits::ToArgb(0));
      for (int i = 0; i < w.Header()->GetItemCount(); ++i) {
        RECT r{};
        w.Header()->GetItemRect(i, &r);
        // i counts header items, which need not match the order of the specs, so SpecIndexOfItem
        // finds the spec that belongs to the item.
        w.DrawHeaderItem(i, w.GetColumnSpecs()[static_cast<size_t>(g.SpecIndexOfItem(i))], header, r, 0);
      }
      canvas.GetView().CopyFrom(g.headerRect.left, g.headerRect.top, header.GetView(), header.GetRect());
    }
    CRect listClient;
    w.ListBox()->GetClientRect(&listClient);
    nbui::draw::Canvas list(listClient);
    w.ListBox()->Draw(list);
    canvas.GetView().CopyFrom(g.listRect.left, g.listRect.top, list.GetView(), list.GetRect());
    return CopyView(canvas.GetView());
  }
};

}  // namespace

TEST_F(GridScreenshotTest, SortedGridWithSelectionGridlinesAndFooter) {
  auto window = std::make_unique<FooterWnd>(nbtest::TestContext());
  window->footer = MakeTestRow("Total", 210);
  auto& w = Open(std::move(window), MakeKind(240, ListHeightFor(22)));
  G().style.BORDER.Set(1);
  auto specs = w.GetColumnSpecs();
  // GetColumnSpecs is changed in a local copy, so the sort takes effect only once SetColumnSpecs
  // hands it back. 2 sorts downwards.
  specs[1].sort = 2;
  w.SetColumnSpecs(specs);
  w.UpdateWnd();
  std::vector<std::shared_ptr<GridTestRow>> rows;
  for (int i = 0; i < 20; ++i) {
    // 7 and 20 share no factor, so the keys are 0 to 19 with each used once. No ties means the
    // sorted order, and so the picture, is fixed.
    rows.push_back(MakeTestRow("Row " + std::to_string(i), (i * 7) % 20));
    w.AddRow(rows.back());
  }
  Settle();
  w.SelectRow(rows[3], false);
  w.AddRowToSelection(rows[10], false);
  w.AddRowToSelection(rows[17], false);
  EXPECT_EQ(CompareWithGolden("grid_sorted_footer", Shot(w), nbtest::kWindowShotTolerance), "");
}

}  // namespace gridtest

namespace gridtest {
namespace {

// Group rows drawn on shaded bands, as the positions windows draw them: the kind of each
// row's slice by its name.
class BandedWnd : public TestGridWnd {
 public:
  using TestGridWnd::TestGridWnd;
  void FillCellBackground(const Row& row, nbui::draw::Canvas& canvas, const RECT& line,
                          const RECT& clip) override {
    // The ordinary background goes first; painted afterwards it would cover the band.
    TestGridWnd::FillCellBackground(row, canvas, line, clip);
    const auto* r = dynamic_cast<const GridTestRow*>(row.get());
    // A row that is not a GridTestRow, or whose name has no kind, ends at kinds.end() and keeps
    // the ordinary background.
    if (auto it = r ? kinds.find(r->name) : kinds.end(); it != kinds.end())
      Background().Paint(style, it->second, 0x1000003, 0x1000003, line, canvas.GetView());
  }
  std::map<std::string, int> kinds;
  int style = 1;
};

}  // namespace

TEST_F(GridScreenshotTest, GroupRowsOnShadedBands) {
  auto window = std::make_unique<BandedWnd>(nbtest::TestContext());
  auto* banded = window.get();
  // Kinds 1, 2 and 3 are the top, middle and bottom slices and 4 is a band of a single row. Group
  // C goes straight from 1 to 3, a band of two rows without a middle. "Loose" has no entry and
  // separates two bands.
  banded->kinds = {{"Group A", 1}, {"A 1", 2}, {"A 2", 3}, {"Group B", 4}, {"Group C", 1}, {"C 1", 3}};
  auto& w = Open(std::move(window), MakeKind(240, ListHeightFor(8)));
  const char* names[] = {"Group A", "A 1", "A 2", "Loose", "Group B", "Group C", "C 1"};
  for (int i = 0; i < 7; ++i) w.AddRow(MakeTestRow(names[i], i));
  Settle();
  EXPECT_EQ(CompareWithGolden("grid_shaded_bands", Shot(w), nbtest::kWindowShotTolerance), "");
}

}  // namespace gridtest
