#include "ui/grid/GridSettingsPages.h"

#include "ui/grid/ColumnsPage.h"
#include "ui/grid/StylePage.h"

void InstallGridSettingsPages() {
  InstallStylePageMaker();
  InstallColumnsPageMaker();
}
