#pragma once
// The default bindings of the key maps of a new configuration and its set of mappable keys.
namespace nbconfig { class QVConfig; }

namespace nbcommands {

// Binds the defaults of maps 1, 3 to 8, 12 and 13 (the maps must exist).
void BindDefaultKeys(nbconfig::QVConfig& config);
// Fills the configuration's set of mappable keys (490 codes).
void AddDefaultMappableKeys(nbconfig::QVConfig& config);

}  // namespace nbcommands
