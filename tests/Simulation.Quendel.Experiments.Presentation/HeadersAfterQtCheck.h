#pragma once
// Included last by each generated translation unit that includes Qt and then library
// headers: Qt's keyword macros must still be active, or the check proves nothing.
#include <gtest/gtest.h>

#if !defined(signals) || !defined(slots) || !defined(emit) || !defined(foreach) || !defined(forever) || !defined(qApp)
#error "Qt's keyword macros are off: the header check needs them"
#endif
