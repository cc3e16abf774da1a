#include "ui/wait_cursor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>

namespace tarvo::ui {
namespace {

// Reindexing an atlas from the collections dialog opens the atlas under a
// wait cursor of its own; the dialog's must outlive it.
TEST(WaitCursorTest, AnInnerWaitLeavesTheOuterWaitCursorShowing) {
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        const WaitCursor outer;
        {
            const WaitCursor inner;
            ASSERT_NE(QApplication::overrideCursor(), nullptr);
        }
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace tarvo::ui
