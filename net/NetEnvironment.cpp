/*
 * Holds the one environment object, built on the first call.
 */
#include "net/NetEnvironment.h"

namespace nbnet {

NetEnvironment& Net() {
  static NetEnvironment env;
  return env;
}

}  // namespace nbnet
