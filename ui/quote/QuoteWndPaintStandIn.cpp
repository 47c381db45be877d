// The quote window paints nothing until its painter lands (this file goes with it).
#include "ui/quote/QVQuoteWnd.h"

void QVQuoteWnd::PaintContent(OffDrawGraphics::Canvas&) {}
