/*
 * Checks that a Qt application object exists when the tests run.
 */
#include <gtest/gtest.h>
#include <QApplication>

TEST(Smoke, ApplicationRunsOffscreen)
{
    EXPECT_NE(qApp, nullptr);
}
