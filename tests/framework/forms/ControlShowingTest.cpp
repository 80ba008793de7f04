#include "framework/forms/ControlShowing.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

TEST(ControlShowing, AskedOfTheParentsOnly)
{
    // A widget without a parent counts as showing, shown or not.
    QWidget alone;
    EXPECT_TRUE(IsControlShowing(&alone));

    QWidget window;
    auto *pages = new QTabWidget(&window);
    auto *first = new QWidget;
    auto *second = new QWidget;
    pages->addTab(first, QStringLiteral("First"));
    pages->addTab(second, QStringLiteral("Second"));
    auto *onFirst = new QLabel(first);
    auto *onSecond = new QLabel(second);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(pages);

    // A window that is not shown shows nothing.
    EXPECT_FALSE(IsControlShowing(onFirst));
    window.show();
    EXPECT_TRUE(IsControlShowing(onFirst));
    // A hidden page hides what is on it.
    EXPECT_FALSE(IsControlShowing(onSecond));
    pages->setCurrentWidget(second);
    EXPECT_TRUE(IsControlShowing(onSecond));
    EXPECT_FALSE(IsControlShowing(onFirst));

    // The widget's own visibility does not count; its parents' does, up to the window.
    onSecond->hide();
    EXPECT_TRUE(IsControlShowing(onSecond));
    pages->hide();
    EXPECT_FALSE(IsControlShowing(onSecond));
    EXPECT_TRUE(IsControlShowing(pages));
    window.hide();
    EXPECT_FALSE(IsControlShowing(pages));
}
