/*
 * Registers the window types of this folder by running their four installers in turn, so one call
 * covers them.
 */
#include "ui/news/InstallNewsWindows.h"

#include "ui/news/NBNewsCastWnd.h"
#include "ui/news/NBNewsStoryWnd.h"
#include "ui/news/QVNewsWnd2.h"
#include "ui/news/QVTickerAlertWnd2.h"

namespace nbui::news {

void InstallNewsWindows() {
  InstallNewsWnd();
  InstallNewsStoryWnd();
  InstallNewsCastWnd();
  InstallTickerAlertWnd();
}

}  // namespace nbui::news
