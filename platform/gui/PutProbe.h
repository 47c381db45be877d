#pragma once
// Whether the X server has read what was last put from a window's picture. The toolkit writes
// a window's shared-memory picture again only after a round trip to the server (it waits for
// the server to have read the last put); a pass that paints at once asks instead whether the
// answer to a request sent right after its last put has come, without waiting for it.
#include <cstdint>

class QWidget;

namespace plat {

// Sent after a flush of the top-level widget's picture; `stamp` is what the caller's count of
// other passes over the same parts stood at.
void SendPutProbe(const QWidget* top, uint64_t stamp);
// True when the last probe of the window was answered and the count still stands at its
// stamp: nothing put since is unread. Either way the probe is used up. False off X11 and
// where the pictures do not go through shared memory.
bool PutProbeAnswered(const QWidget* top, uint64_t stamp);

}  // namespace plat
