#pragma once
// Included last by the generated translation unit that includes Qt Widgets and then every library
// header: Qt's keyword macros must still be active, or the check proves nothing.
#include <gtest/gtest.h>

#if !defined(signals) || !defined(slots) || !defined(emit) || !defined(foreach)
#error "Qt's keyword macros are off: the header check needs them"
#endif

TEST(LibraryHeaders, CompileAfterQtWidgetsWithItsKeywordMacros) { SUCCEED(); }
