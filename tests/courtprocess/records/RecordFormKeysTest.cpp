/*
 * Tests the form keyboard helpers. ComparePositions orders two widgets by their geometry,
 * ArrangeTabOrder rebuilds a focus chain in reading order, HandlePageTabKey moves Tab and
 * Shift+Tab between the pages of a tab widget, and FocusFirstControl focuses the first usable
 * control on a page. The widgets are plain line edits placed at fixed geometries, and the window
 * is shown and made active wherever real focus or key events are needed.
 */
#include "courtprocess/records/RecordFormKeys.h"
#include "platform/widgets/DbMemo.h"
#include "support/KeyInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <random>

namespace {

// The line edit is owned by the parent and accepts Tab focus by default, so it counts as a tab
// stop unless its focus policy is changed.
QWidget *child(QWidget *parent, const QRect &geometry, const char *name)
{
    auto *widget = new QLineEdit(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

// Focus and key events only take effect once the window is shown and active.
void activate(QWidget &window)
{
    window.show();
    QApplication::setActiveWindow(&window);
}

struct PositionCase
{
    const char *name;
    QRect item1;
    QRect item2;
    // The value ComparePositions must return for item1 against item2.
    int expected;
};

} // namespace

TEST(RecordFormKeys, ComparePositionsOrdersByRowThenColumnThenTop)
{
    // When rows do not overlap, the result is -1 or 1 by height; when rows overlap but columns do
    // not, it is -1 or 1 by side. When both overlap, it is the difference of the tops: 0 - 5 gives
    // -5, 0 - 20 gives -20, and equal tops of 0 give 0 even though item1 lies to the right.
    const PositionCase cases[] = {
        {"item1 wholly above", {0, 0, 50, 20}, {0, 30, 50, 20}, -1},
        {"item2 wholly above", {0, 30, 50, 20}, {0, 0, 50, 20}, 1},
        {"side by side, item1 left", {0, 0, 50, 20}, {60, 5, 50, 20}, -1},
        {"side by side, item2 left", {60, 5, 50, 20}, {0, 0, 50, 20}, 1},
        {"overlapping, item1 higher", {0, 0, 50, 20}, {10, 5, 50, 20}, -5},
        {"overlapping, item2 higher", {10, 5, 50, 20}, {0, 0, 50, 20}, 5},
        // A bottom edge on the other's top edge counts as overlapping.
        {"touching rows", {0, 0, 50, 20}, {0, 20, 50, 20}, -20},
        {"touching columns", {50, 0, 50, 20}, {0, 0, 50, 20}, 0},
    };
    QWidget parent;
    for (const PositionCase &c : cases) {
        QWidget *a = child(&parent, c.item1, "a");
        QWidget *b = child(&parent, c.item2, "b");
        EXPECT_EQ(ComparePositions(a, b), c.expected) << c.name;
        // Each pair is deleted so that the next case starts with only its own two children.
        delete a;
        delete b;
    }
}

// Reading order is left (0,0), then right (120,2), which overlaps left's row and lies to its
// right, then below (0,40). The hidden edit and the click-only edit are passed over.
TEST(RecordFormKeys, ArrangeTabOrderWalksRowsLeftToRightAndSkipsHiddenAndNonTabStops)
{
    QWidget window;
    window.resize(300, 120);
    // Created in an order unlike the reading order.
    child(&window, {0, 40, 100, 24}, "below");
    child(&window, {120, 2, 100, 24}, "right");
    QWidget *hidden = child(&window, {60, 80, 100, 24}, "hidden");
    QWidget *noTab = child(&window, {180, 80, 100, 24}, "noTab");
    QWidget *left = child(&window, {0, 0, 100, 24}, "left");
    hidden->hide();
    noTab->setFocusPolicy(Qt::ClickFocus);
    // Creation order puts hidden before noTab in the chain; the check after arranging shows that
    // this pair keeps its order.
    ASSERT_EQ(hidden->nextInFocusChain(), noTab);

    ArrangeTabOrder(&window);
    activate(window);
    left->setFocus(Qt::OtherFocusReason);
    QStringList walked{QApplication::focusWidget()->objectName()};
    // Three Tabs starting from left must reach right and below, then come back to left, which
    // shows the chain closes after the three tab stops.
    for (int i = 0; i < 3; ++i) {
        sendKey(QApplication::focusWidget(), Qt::Key_Tab);
        walked << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(walked, (QStringList{"left", "right", "below", "left"}));
    // The others keep their places in the chain.
    EXPECT_EQ(hidden->nextInFocusChain(), noTab);
}

TEST(RecordFormKeys, ArrangeTabOrderSortsAnOverlappingLayoutWithoutFault)
{
    // A fixed seed makes the twenty possibly overlapping rectangles the same on every run.
    std::mt19937 random(20250305);
    std::uniform_int_distribution<int> x(0, 300);
    std::uniform_int_distribution<int> y(0, 200);
    std::uniform_int_distribution<int> width(20, 120);
    std::uniform_int_distribution<int> height(10, 40);
    QWidget panel;
    QList<QWidget *> controls;
    for (int i = 0; i < 20; ++i)
        controls << child(&panel, QRect(x(random), y(random), width(random), height(random)), "control");

    ArrangeTabOrder(&panel);

    // Following the chain from the panel meets every control once, and no control follows one
    // that ComparePositions puts after it.
    QList<QWidget *> chain;
    for (QWidget *w = panel.nextInFocusChain(); w != &panel; w = w->nextInFocusChain()) {
        // Guards against a chain that never returns to the panel, which would otherwise loop
        // forever.
        ASSERT_LE(chain.size(), 20);
        chain << w;
    }
    ASSERT_EQ(chain.size(), 20);
    for (QWidget *control : controls)
        EXPECT_EQ(chain.count(control), 1);
    // Consecutive controls may compare equal (0), but none may compare greater than the control
    // that follows it.
    for (int i = 1; i < chain.size(); ++i)
        EXPECT_LE(ComparePositions(chain[i - 1], chain[i]), 0) << "at " << i;
}

namespace {

// Four pages each holding a memo, and an edit after the page control.
class FourPages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The page control sits above the trailing line edit in one vertical layout, and each page
        // holds a single memo.
        auto *layout = new QVBoxLayout(&window);
        pages = new QTabWidget(&window);
        layout->addWidget(pages);
        for (int i = 0; i < 4; ++i) {
            auto *page = new QWidget;
            auto *pageLayout = new QVBoxLayout(page);
            memos << new DbMemo(page);
            pageLayout->addWidget(memos.last());
            pages->addTab(page, QStringLiteral("Page %1").arg(i + 1));
        }
        after = new QLineEdit(&window);
        layout->addWidget(after);
        activate(window);
    }

    bool offer(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        // The event is offered from whatever widget currently has focus; the return value says
        // whether the handler took the key.
        return HandlePageTabKey(QApplication::focusWidget(), pages, &event);
    }
    void focusPage(int index)
    {
        pages->setCurrentIndex(index);
        // The page is made current before the memo is focused, because a widget on a hidden page
        // cannot take focus.
        memos[index]->setFocus(Qt::OtherFocusReason);
    }

    QWidget window;
    QTabWidget *pages = nullptr;
    QList<DbMemo *> memos;
    QLineEdit *after = nullptr;
};

} // namespace

TEST_F(FourPages, TabStepsThroughThePagesAndLeavesTheEndsAndOtherKeysAlone)
{
    focusPage(0);
    EXPECT_TRUE(offer(Qt::Key_Tab));
    EXPECT_EQ(pages->currentIndex(), 1);
    EXPECT_TRUE(memos[1]->hasFocus());

    // Shift+Tab comes back; on the first page it is the form's.
    EXPECT_TRUE(offer(Qt::Key_Backtab, Qt::ShiftModifier));
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_TRUE(memos[0]->hasFocus());
    // Shift+Tab on the first page is not handled, and the page stays where it is.
    EXPECT_FALSE(offer(Qt::Key_Backtab, Qt::ShiftModifier));
    EXPECT_EQ(pages->currentIndex(), 0);

    focusPage(3);
    // Tab on the last page is likewise not handled, so focus can move on to the edit after the
    // page control.
    EXPECT_FALSE(offer(Qt::Key_Tab));
    EXPECT_EQ(pages->currentIndex(), 3);

    // Control, Alt, Shift+Control and Return are refused on the first, a middle and the last page
    // alike, and none of them changes the page.
    for (int page : {0, 1, 3}) {
        focusPage(page);
        EXPECT_FALSE(offer(Qt::Key_Tab, Qt::ControlModifier)) << page;
        EXPECT_FALSE(offer(Qt::Key_Tab, Qt::AltModifier)) << page;
        EXPECT_FALSE(offer(Qt::Key_Backtab, Qt::ShiftModifier | Qt::ControlModifier)) << page;
        EXPECT_FALSE(offer(Qt::Key_Return)) << page;
        EXPECT_EQ(pages->currentIndex(), page);
    }

    // Focus outside the page control: not its key.
    after->setFocus(Qt::OtherFocusReason);
    // With focus on the edit outside the page control, even a plain Tab is refused.
    EXPECT_FALSE(offer(Qt::Key_Tab));
}

TEST_F(FourPages, FocusFirstControlSkipsDisabledHiddenAndNonTabStops)
{
    QWidget *sheet = pages->widget(2);
    auto *disabled = new QLineEdit(sheet);
    auto *hidden = new QLineEdit(sheet);
    auto *clickOnly = new QLineEdit(sheet);
    auto *wanted = new QLineEdit(sheet);
    disabled->setEnabled(false);
    hidden->hide();
    clickOnly->setFocusPolicy(Qt::ClickFocus);
    // The chain on the sheet runs memo, disabled, hidden, click-only, wanted, and back to the
    // memo.
    QWidget::setTabOrder(memos[2], disabled);
    QWidget::setTabOrder(disabled, hidden);
    QWidget::setTabOrder(hidden, clickOnly);
    QWidget::setTabOrder(clickOnly, wanted);
    QWidget::setTabOrder(wanted, memos[2]); // the memo last: the first is found by the chain
    pages->setCurrentIndex(2);

    // Only wanted is enabled, visible and a Tab stop among the controls the chain reaches first
    // from the sheet.
    FocusFirstControl(sheet);
    EXPECT_TRUE(wanted->hasFocus());
}
