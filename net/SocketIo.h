#pragma once
// The sockets' process-wide I/O thread (see AsyncSocket.h).
namespace nbnet {

// Starts that thread now rather than at the first socket's making; later calls do nothing.
void StartSocketIo();

}  // namespace nbnet
