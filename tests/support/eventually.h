#pragma once

#include <QtCore/qtestsupport_core.h>
#include <gtest/gtest.h>

// Processes events until the condition holds, for at most five seconds, and fails the test
// when it never does. Qt Test's QTRY_VERIFY and QTRY_COMPARE must not be used here: outside a
// Qt Test run their failure only returns from the function, and Google Test counts it a pass.
// Like ASSERT_TRUE, it ends the function on failure; more context may be streamed after it.
#define ASSERT_EVENTUALLY(condition)                                                                                   \
    ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(condition); }, 5000)) << "never became true: " #condition
