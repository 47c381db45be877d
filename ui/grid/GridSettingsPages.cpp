#include "ui/grid/GridSettingsPages.h"

#include "ui/grid/ColumnsPage.h"

void InstallGridSettingsPages() { InstallColumnsPageMaker(); }
