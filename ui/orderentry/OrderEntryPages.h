#pragma once
// The order ticket's settings pages over one window's settings (the ticket's own, or the
// popup's stand-alone holder): what the pages are and in which order the settings book and
// the popup tab offer them. User-interface thread only.
#include <memory>
#include <vector>

class ConfigEmbed;
class CWnd;
class QVTabForm;
