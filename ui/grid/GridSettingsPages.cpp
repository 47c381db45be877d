#include "ui/grid/GridSettingsPages.h"

namespace nbui::grid {

// The pages' own installers (ColumnsPage.h, StylePage.h); the style page's header brings the
// HTML page base, kept out of this folder's shared batches.
void InstallStylePageMaker();
void InstallColumnsPageMaker();

void InstallGridSettingsPages() {
  InstallStylePageMaker();
  InstallColumnsPageMaker();
}

}  // namespace nbui::grid
