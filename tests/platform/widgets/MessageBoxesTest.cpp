#include "platform/widgets/MessageBoxes.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// What the modal box shown meanwhile looked like.
struct ShownBox
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    bool defaultMarked = false; // drawn as the default button, and the focus on it
    bool seen = false;
    QStringList buttons;
};

// The real boxes, as a clerk sees them: the icon of the kind, the title and text given, and a
// question's default button as asked, marked as the default and holding the focus (Enter
// answers with it).
TEST(MessageBoxes, ShowsEachKindWithItsIconAndAQuestionWithItsDefault)
{
    const struct
    {
        const char *what;
        std::function<bool()> show;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton defaultButton;
        bool answer;
    } cases[] = {
        {"information",
         [] {
             MessageBoxes::information(nullptr, "Information", "Saved.");
             return false;
         },
         QMessageBox::Information, QMessageBox::Ok, false},
        {"warning",
         [] {
             MessageBoxes::warning(nullptr, "Information", "Saved.");
             return false;
         },
         QMessageBox::Warning, QMessageBox::Ok, false},
        {"error",
         [] {
             MessageBoxes::error(nullptr, "Information", "Saved.");
             return false;
         },
         QMessageBox::Critical, QMessageBox::Ok, false},
        {"question, No by default", [] { return MessageBoxes::question(nullptr, "Information", "Saved."); },
         QMessageBox::Question, QMessageBox::No, false},
        {"question, Yes by default", [] { return MessageBoxes::question(nullptr, "Information", "Saved.", true); },
         QMessageBox::Question, QMessageBox::Yes, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTimer timer;
        ShownBox shown;
        QObject::connect(&timer, &QTimer::timeout, [&shown] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || shown.seen)
                return;
            if (!box->isActiveWindow()) { // a busy machine may not have activated it yet
                QApplication::setActiveWindow(box);
                return;
            }
            QPushButton *defaultButton = box->defaultButton();
            shown = {box->icon(),
                     box->windowTitle(),
                     box->text(),
                     defaultButton ? box->standardButton(defaultButton) : QMessageBox::NoButton,
                     defaultButton && defaultButton->isDefault() && box->focusWidget() == defaultButton
                         && box->testAttribute(Qt::WA_KeyboardFocusChange),
                     true,
                     {}};
            for (const QAbstractButton *button : box->buttons())
                shown.buttons << button->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        timer.start(10); // answers the box with Enter: its default button
        EXPECT_EQ(c.show(), c.answer);
        ASSERT_TRUE(shown.seen);
        EXPECT_EQ(shown.icon, c.icon);
        EXPECT_EQ(shown.title, QStringLiteral("Information"));
        EXPECT_EQ(shown.text, QStringLiteral("Saved."));
        EXPECT_EQ(shown.defaultButton, c.defaultButton);
        EXPECT_TRUE(shown.defaultMarked);
        for (const QString &button : shown.buttons)
            EXPECT_TRUE(button.contains(QLatin1Char('&'))) << button.toStdString() << ": a mnemonic";
    }
}

} // namespace
