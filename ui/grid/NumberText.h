#pragma once
// The grid's number texts are the runtime's allocation-free writer.
#include "runtime/NumberText.h"
