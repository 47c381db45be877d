#pragma once
// Window kinds are cases of the QVWnd family: the case identity (kindTag) is the address of
// the case's one static tag.
#include "common/NbAdt.h"
