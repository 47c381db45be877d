#pragma once

namespace nbui::news {

// Makes the news, story, news cast and ticker alert window types build their windows and points the ticker alert cache
// at the application's ticker alert connection and the user's entitlements.
void InstallNewsWindows();

}  // namespace nbui::news
