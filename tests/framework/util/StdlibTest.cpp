/*
 * Checks the framework's standard-library helpers for text, numbers, dates, lists, report numbers,
 * file names and timed messages with GoogleTest, mostly through tables of inputs and expected
 * results. Tests that change shared state put it back: a fixture's TearDown restores the
 * short-date format, and each timed-message capture clears the wait hook after use. Modal boxes
 * are closed by a zero-interval timer that runs inside their own event loop. Timed messages are
 * read through a wait hook that runs while the window is up. The last test starts a virtual X
 * display with a window manager, runs a separate helper program under it and judges only how that
 * program exits.
 */
#include "framework/util/_stdlib.h"
#include "platform/system/Exceptions.h"
#include "platform/system/FormatSettings.h"
#include "tests/support/QtPrinters.h"
#include "TimedMessagePaint.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(StdlibText, FixedWidthFilling)
{
    // Spaces never returns an empty string: zero and negative counts both give one space, and a
    // positive count gives exactly that many.
    EXPECT_EQ(Spaces(0), " ");
    EXPECT_EQ(Spaces(-3), " ");
    EXPECT_EQ(Spaces(3), "   ");
    EXPECT_EQ(Replicate("ab", 3), "ababab");
    EXPECT_EQ(Replicate("ab", 0), "");
    // Both justify helpers cut text to the width, RightJustify keeping the rightmost characters
    // (ABCDEF to DEF) and LeftJustify the leftmost; the whitespace cases show the text is trimmed
    // first, then padded to four on the opposite side.
    EXPECT_EQ(RightJustify("AB", 0), "");
    EXPECT_EQ(RightJustify("ABCDEF", 3), "DEF");
    EXPECT_EQ(RightJustify("  AB\t", 4), "  AB");
    EXPECT_EQ(LeftJustify("ABCDEF", 3), "ABC");
    EXPECT_EQ(LeftJustify(" AB ", 4), "AB  ");
    EXPECT_EQ(LeftJustify("AB", 0), "");
    // A count past the length returns the whole text, and a negative count returns nothing rather
    // than failing.
    EXPECT_EQ(LeftChars("ABC", 5), "ABC");
    EXPECT_EQ(LeftChars("ABC", -1), "");
    EXPECT_EQ(RightChars("ABC", 2), "BC");
    EXPECT_EQ(RightChars("ABC", -1), "");
    // Control characters such as \x01 are trimmed along with ordinary whitespace.
    EXPECT_EQ(TrimBoth("\r\n\t a b \x01"), "a b");
    EXPECT_EQ(UpperText("abc"), "ABC");
}

TEST(StdlibText, SearchCaseAndRemoval)
{
    // Positions are 1-based and case is ignored, so bc is found at the second character of ABCBC;
    // 0 means not found, and an empty pattern also gives 0.
    EXPECT_EQ(PosText("bc", "ABCBC"), 2);
    EXPECT_EQ(PosText("x", "ABC"), 0);
    EXPECT_EQ(PosText("", "ABC"), 0);
    // A capital follows each non-letter, so O'BRIEN-SMITH gets three capitals and 3RD becomes 3Rd,
    // while the c after Mc stays lower case.
    EXPECT_EQ(ProperCase("O'BRIEN-SMITH"), "O'Brien-Smith");
    EXPECT_EQ(ProperCase("3RD"), "3Rd");
    EXPECT_EQ(ProperCase("mary ann mcdonald"), "Mary Ann Mcdonald");
    // Letters outside A to Z count as non-letters and stay as they are.
    EXPECT_EQ(QString(ProperCase(QString::fromUtf8("JOSÉ"))), QString::fromUtf8("JosÉ"));
    // É counts as a non-letter here, so the C after it starts a word.
    EXPECT_EQ(ProperCase(QString::fromUtf8("ÉCOLE")), QString::fromUtf8("ÉCole"));
    // Removal is case-sensitive: "a" leaves the capital B of Banana, and "AB" removes only that B.
    EXPECT_EQ(RemoveChars("(555) 123-4567", "()- "), "5551234567");
    EXPECT_EQ(RemoveChars("Banana", "a"), "Bnn");
    EXPECT_EQ(RemoveChars("Banana", "AB"), "nn");
}

TEST(StdlibDigitsToInt, Cases)
{
    const struct
    {
        const char *text;
        int expected;
    } cases[] = {
        {"$1,234", 1234},
        {"  -1,234  ", -1234},
        {"12.5", 125},
        {"12-5", 125},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"007", 7},
        {"2147483647", std::numeric_limits<int>::max()},
        {"-2,147,483,648", std::numeric_limits<int>::min()},
        {"0000000000001", 1},
        {"+5", 5},
    };
    // Only digits and a sign before them count. Separators, currency signs and a decimal point are
    // dropped, so 12.5 reads 125, and a minus between digits is ignored, as in 12-5. Text with no
    // digit gives 0. Leading zeros do not count toward overflow, so thirteen characters still give
    // 1, and both ends of the int range are reachable.
    for (const auto &c : cases)
        EXPECT_EQ(DigitsToInt(c.text), c.expected) << c.text;
}

TEST(StdlibDigitsToInt, MoreThan32BitsRaise)
{
    // A value outside the 32-bit signed range raises EConvertError instead of wrapping, even one
    // past the maximum or the minimum.
    for (const char *text : {"123456789012", "2147483648", "-2147483649", "99999999999999999999999"})
        EXPECT_THROW(DigitsToInt(text), EConvertError) << text;
}

TEST(StdlibYearsBetween, Dates)
{
    const struct
    {
        QDate first;
        QDate second;
        int expected;
    } cases[] = {
        {QDate(2000, 3, 15), QDate(2000, 3, 15), 0},
        {QDate(2000, 3, 15), QDate(2015, 3, 14), 14},
        {QDate(2000, 3, 15), QDate(2015, 3, 15), 15},
        {QDate(2015, 3, 15), QDate(2000, 3, 15), 0},
        // Born on 29 February: a year older on 1 March of a year without it.
        {QDate(2000, 2, 29), QDate(2001, 2, 28), 0},
        {QDate(2000, 2, 29), QDate(2001, 3, 1), 1},
        {QDate(2000, 2, 29), QDate(2004, 2, 28), 3},
        {QDate(2000, 2, 29), QDate(2004, 2, 29), 4},
        {QDate(1999, 12, 31), QDate(2000, 1, 1), 0},
    };
    // Only whole years that have fully passed count, so the day before the fifteenth anniversary
    // gives 14; a second date before the first gives 0, not a negative count.
    for (const auto &c : cases)
        EXPECT_EQ(YearsBetween(c.first, c.second), c.expected)
            << c.first.toString(Qt::ISODate).toStdString() << " to " << c.second.toString(Qt::ISODate).toStdString();
}

// Tests here change the global short-date format, so TearDown puts back M/d/yyyy and later tests
// parse dates in that order whatever a test left set.
class StdlibYearsBetweenText : public ::testing::Test
{
protected:
    void TearDown() override { FormatSettings::setShortDateFormat(QStringLiteral("M/d/yyyy")); }
};

TEST_F(StdlibYearsBetweenText, UsesTheShortDateFormat)
{
    // Text is parsed with the current short-date format; leading zeros and a trailing time of day
    // are accepted, and the time does not change the count.
    EXPECT_EQ(YearsBetween(QStringLiteral("3/15/2000"), QStringLiteral("3/14/2015")), 14);
    EXPECT_EQ(YearsBetween(QStringLiteral("03/15/2000"), QStringLiteral("3/15/2015 10:30 AM")), 15);
    EXPECT_EQ(YearsBetween(QStringLiteral("2/29/2000"), QStringLiteral("3/1/2001")), 1);

    // After switching to the day-first format, 3/15/2000 would need a fifteenth month, so the call
    // raises EConvertError rather than trying another order.
    FormatSettings::setShortDateFormat(QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(YearsBetween(QStringLiteral("15/03/2000"), QStringLiteral("14/03/2015")), 14);
    EXPECT_THROW(YearsBetween(QStringLiteral("3/15/2000"), QStringLiteral("14/03/2015")), EConvertError);
}

TEST_F(StdlibYearsBetweenText, NonDatesRaise)
{
    // Empty text, impossible dates, a missing year and an hour past 23 all raise instead of giving
    // a count.
    for (const char *text : {"", "abc", "2/30/2001", "13/1/2001", "1/1", "1/1/2001 25:00"})
        EXPECT_THROW(YearsBetween(QString::fromLatin1(text), QStringLiteral("1/1/2020")), EConvertError) << text;
}

TEST(StdlibLists, SplitDelimited)
{
    const struct
    {
        const char *text;
        const char *delimiters;
        bool trim;
        int caseMode;
        QStringList expected;
    } cases[] = {
        {"a, b,,c", ",", true, 1, {"A", "B", "", "C"}},
        {"a, b,,c", ",", false, 0, {"a", " b", "", "c"}},
        {"A;b c", "; ", false, 2, {"a", "b", "c"}},
        {"a,b,", ",", false, 0, {"a", "b"}},
        {",", ",", false, 0, {""}},
        {",,", ",", false, 0, {"", ""}},
        {"", ",", false, 0, {}},
        {"abc", ",", false, 0, {"abc"}},
        {"a, ", ",", true, 0, {"a", ""}},
    };
    // The list starts with an entry to show that SplitDelimited replaces the contents instead of
    // appending to them, and the return value is the number of pieces. In the table, caseMode 1
    // upper-cases, 2 lower-cases and 0 keeps case, and each character of the delimiter string
    // splits on its own, as "; " does on A;b c.
    for (const auto &c : cases) {
        QStringList list{QStringLiteral("left over")};
        // A trailing delimiter adds no empty last piece, so a,b, gives two pieces, yet a lone
        // comma gives one empty piece; in "a, " the piece after the comma is a space, which
        // trimming turns into an empty entry.
        EXPECT_EQ(SplitDelimited(c.text, c.delimiters, list, c.trim, c.caseMode), c.expected.size()) << c.text;
        EXPECT_EQ(list, c.expected) << c.text;
    }
}

TEST(StdlibLists, JoinStrings)
{
    // Empty entries before the first non-empty one add nothing, while later empty entries still
    // add a delimiter, so A,,B keeps its double comma and all-empty input joins to empty.
    EXPECT_EQ(JoinStrings({"", "A", "", "B"}, ","), "A,,B");
    EXPECT_EQ(JoinStrings({"", ""}, ","), "");
    EXPECT_EQ(JoinStrings({"A", "B", "C"}, ", "), "A, B, C");
    EXPECT_EQ(JoinStrings({}, ","), "");
}

TEST(StdlibReportNumbers, Parts)
{
    const struct
    {
        const char *text;
        int numberPos;
        const char *agency;
        const char *serial;
        const char *normalized;
    } cases[] = {
        {"15TMR123", -1, "", "", "15TMR123"},
        {"ABCDE15TMR1", -1, "", "", "ABCDE15TMR1"},
        {"ZK15TM1234", -1, "ZK", "", "ZK15TM1234"},
        {"ZK1TMR", -1, "ZK", "", "ZK1TMR"},
        {"ZKTMR", -1, "", "", "ZKTMR"},
        {"", -1, "", "", ""},
        {"zk15tmr123", 8, "zk", "123", "ZK15TMR000123"},
        {"zk15tmr12", 8, "zk", "12", "ZK15TMR000012"},
        {"ZK15TMR", 0, "ZK", "", "ZK15TMR000000"},
        {"ABCD15TMRa12", 10, "ABCD", "a12", "ABCD15TMRA00012"},
        {"Z15TMR1234567", 7, "Z", "1234567", "Z15TMR1234567"},
        {"Z-15TMR1", 8, "Z-", "1", "Z-15TMR000001"},
    };
    // A numberPos of -1 means the text is not a report number. Otherwise it is the 1-based
    // position where the serial starts, such as 8 in zk15tmr123, or 0 when the number is valid but
    // has no serial. An agency is still read from some invalid texts, such as ZK1TMR. Normalizing
    // upper-cases the text and pads the serial to six digits but keeps a seven-digit serial whole,
    // and it returns invalid text unchanged.
    for (const auto &c : cases) {
        EXPECT_EQ(ReportNumberNumberPos(c.text), c.numberPos) << c.text;
        EXPECT_EQ(IsReportNumber(c.text), c.numberPos >= 0) << c.text;
        EXPECT_EQ(ReportNumberAgency(c.text), c.agency) << c.text;
        EXPECT_EQ(ReportNumberSerial(c.text), c.serial) << c.text;
        EXPECT_EQ(NormalizeReportNumber(c.text), c.normalized) << c.text;
    }
}

TEST(StdlibReportNumbers, TypeMayUseLettersOfAnyAlphabet)
{
    // The type may use letters outside A to Z, unlike ProperCase; é is accepted and upper-cased.
    EXPECT_EQ(NormalizeReportNumber(QString::fromUtf8("ab15émr7")), QString::fromUtf8("AB15ÉMR000007"));
}

TEST(StdlibReportNumbers, SplitInArgumentOrder)
{
    // The outputs start as x so the test can show that a failing split leaves them untouched.
    QString agency = "x", year = "x", number = "x", type = "x";
    EXPECT_FALSE(SplitReportNumber("ZK1TMR", agency, year, number, type));
    EXPECT_EQ(QStringList({agency, year, number, type}), QStringList({"x", "x", "x", "x"}));

    EXPECT_TRUE(SplitReportNumber("ZK15TMR123", agency, year, number, type));
    // The fields come back in the argument order agency, year, number, type, although the number
    // follows the type in the text.
    EXPECT_EQ(QStringList({agency, year, number, type}), QStringList({"ZK", "15", "123", "TMR"}));
    EXPECT_TRUE(SplitReportNumber("ZK15TMR", agency, year, number, type));
    EXPECT_EQ(number, "");
}

TEST(StdlibReportNumbers, ZeroPadNumber)
{
    const struct
    {
        const char *text;
        int width;
        const char *expected;
    } cases[] = {
        {"", 6, "000000"},         {"123", 6, "000123"},    {"A12", 6, "A00012"}, {"AB1", 6, "AB0001"},
        {"1234567", 6, "1234567"}, {"ABCDEF", 6, "ABCDEF"}, {"a12", 6, "000a12"}, {"", 0, ""},
    };
    // Padding happens in place. Zeros go after a run of leading capitals, so A12 becomes A00012,
    // but a lowercase a counts as part of the number (000a12). Text already at or over the width
    // stays as it is.
    for (const auto &c : cases) {
        QString text = c.text;
        ZeroPadNumber(text, c.width);
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

// Closes the next modal box and keeps its text.
class ModalBoxCatcher
{
public:
    // A zero-interval timer fires whenever the event loop is idle, including inside the loop that
    // a modal QMessageBox runs, so the box is caught while the call that opened it is still
    // blocked. The catcher must therefore exist before that call, and ticks with no modal box do
    // nothing.
    ModalBoxCatcher()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                // Text and icon are read before accept, because accept ends the box's loop.
                m_text = box->text();
                m_icon = box->icon();
                m_seen = true;
                box->accept();
            }
        });
        m_timer.start(0);
    }
    bool seen() const { return m_seen; }
    QString text() const { return m_text; }
    QMessageBox::Icon icon() const { return m_icon; }

private:
    QTimer m_timer;
    bool m_seen = false;
    QString m_text;
    QMessageBox::Icon m_icon = QMessageBox::NoIcon;
};

TEST(StdlibFileNames, PlainNamePassesSilently)
{
    ModalBoxCatcher catcher;
    EXPECT_FALSE(CheckFileNameChars(QStringLiteral("Scan 2015 page1.jpg")));
    // Lets the timer run before the check that no box was seen.
    QCoreApplication::processEvents();
    EXPECT_FALSE(catcher.seen());
}

TEST(StdlibFileNames, ForbiddenCharacterShowsTheMessage)
{
    const QString expected =
        QStringLiteral("A filename cannot contain any of the following characters: \n\r\t\\ / : * ? \" < > | ");
    // Each name gets its own catcher, so a box caught for an earlier name cannot make a later
    // check pass.
    for (const char *name : {"my \"scan\".jpg", "a\\b", "a/b", "c:", "*", "?", "<", ">", "|"}) {
        ModalBoxCatcher catcher;
        EXPECT_TRUE(CheckFileNameChars(QString::fromLatin1(name))) << name;
        EXPECT_TRUE(catcher.seen()) << name;
        EXPECT_EQ(catcher.text(), expected);
        EXPECT_EQ(catcher.icon(), QMessageBox::Critical);
    }
}

// Snapshot of the timed-message window taken from inside the wait hook; milliseconds stays -1 if
// the hook never ran.
struct ShownMessage
{
    int milliseconds = -1;
    bool visible = false;
    QString caption;
    Qt::WindowFlags flags;
    QSize size;
    QRect labelGeometry;
    QString labelText;
    bool wordWrap = false;
    int lineHeight = 0;
};

ShownMessage showAndCapture(const QString &text, int seconds)
{
    ShownMessage shown;
    // The hook takes the place of the wait and receives the wait in milliseconds while the window
    // is still up, so the window is found and read here, by the object names TimedMessage and
    // lblMessage.
    SetTimedMessageWait([&shown](int milliseconds) {
        shown.milliseconds = milliseconds;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() != QLatin1String("TimedMessage"))
                continue;
            shown.visible = widget->isVisible();
            shown.caption = widget->windowTitle();
            shown.flags = widget->windowFlags();
            shown.size = widget->size();
            shown.lineHeight = QFontMetrics(widget->font()).height();
            if (const auto *label = widget->findChild<QLabel *>(QStringLiteral("lblMessage"))) {
                shown.labelGeometry = label->geometry();
                shown.labelText = label->text();
                shown.wordWrap = label->wordWrap();
            }
        }
    });
    ShowTimedMessage(QStringLiteral("Invalid Login Attempt"), text, seconds);
    // Clears the hook so later calls wait normally and nothing keeps a reference to the local
    // snapshot after it goes out of scope.
    SetTimedMessageWait({});
    return shown;
}

bool timedMessageStillExists()
{
    // Used after ShowTimedMessage returns to check that no top-level window named TimedMessage is
    // left.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("TimedMessage"))
            return true;
    }
    return false;
}

TEST(StdlibTimedMessage, ShortTextWindow)
{
    const ShownMessage shown = showAndCapture(QStringLiteral("Invalid user name or password."), 5);
    // Seconds become milliseconds, so 5 gives 5000.
    EXPECT_EQ(shown.milliseconds, 5000);
    EXPECT_TRUE(shown.visible);
    EXPECT_EQ(shown.caption, "Invalid Login Attempt");
    EXPECT_TRUE(shown.flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(shown.flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_FALSE(shown.flags.testFlag(Qt::WindowCloseButtonHint));
    const int h = shown.lineHeight;
    // With line height h, the window is 450 wide and the label is three lines tall at (10, 10) and
    // 430 wide; the window height adds 4h + 22, so h = 16 gives 48 + 64 + 22 = 134.
    EXPECT_EQ(shown.size, QSize(450, 3 * h + 4 * h + 22));
    EXPECT_EQ(shown.labelGeometry, QRect(10, 10, 430, 3 * h));
    EXPECT_EQ(shown.labelText, "Invalid user name or password.");
    EXPECT_TRUE(shown.wordWrap);
    EXPECT_FALSE(timedMessageStillExists());
}

TEST(StdlibTimedMessage, LongTextGrowsOneLinePerFullClientWidth)
{
    const ShownMessage shortOne = showAndCapture(QStringLiteral("Short."), 1);
    const QFontMetrics metrics(QApplication::font());
    QString text;
    // Repeats the phrase until the text is wider than twice 450 in the application font, and the
    // assertion keeps it under three times, so the expected growth over the short message is
    // exactly two lines: the label goes from 3h to 5h.
    while (metrics.horizontalAdvance(text) <= 2 * 450)
        text += QStringLiteral("too many attempts ");
    ASSERT_LT(metrics.horizontalAdvance(text), 3 * 450);
    const ShownMessage longOne = showAndCapture(text, 1);
    const int h = longOne.lineHeight;
    EXPECT_EQ(longOne.size.height() - shortOne.size.height(), 2 * h);
    EXPECT_EQ(longOne.labelGeometry.height(), 5 * h);
}

TEST(StdlibTimedMessage, TextIsPaintedWhileTheMessageWaits)
{
    const TimedMessagePaint seen = showTimedMessageAndLook(false);
    // The wait check comes first, because the pixel counts mean nothing unless a look was taken
    // while the window was waiting.
    ASSERT_TRUE(seen.seenWhileWaiting) << "the wait let nothing run while the window was up";
    EXPECT_TRUE(TimedMessagePaint::looksLikeText(seen.widgetTextPixels, seen.widgetBackgroundShare))
        << seen.widgetTextPixels << " text pixels, background share " << seen.widgetBackgroundShare;
    EXPECT_FALSE(timedMessageStillExists());
}

// A virtual X display with a window manager, for as long as the object lives.
class XvfbWithWindowManager
{
public:
    // On any failure the constructor sets problem and returns early, so callers must check problem
    // before they use display.
    XvfbWithWindowManager()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (xvfb.isEmpty() || openbox.isEmpty()) {
            problem = QStringLiteral("Xvfb and openbox are needed (scripts/common.sh installs them)");
            return;
        }
        // Xvfb picks a free display and writes its number to the descriptor given.
        m_server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                              QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                              QStringLiteral("tcp")});
        // Lines are read until one arrives or 10 seconds pass without output; the first line read
        // becomes the display name, a colon followed by that line.
        while (display.isEmpty() && m_server.waitForReadyRead(10000))
            display = QStringLiteral(":") + QString::fromLatin1(m_server.readLine()).trimmed();
        // A line with no number leaves only the colon, and then the server's error output goes
        // into problem.
        if (display == QLatin1String(":")) {
            problem = QStringLiteral("Xvfb did not start: ") + QString::fromLocal8Bit(m_server.readAllStandardError());
            return;
        }
        // The window manager gets the new server's DISPLAY, and its channels are merged so
        // output() can collect everything it printed with one readAll.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        m_windowManager.setProcessEnvironment(environment);
        m_windowManager.setProcessChannelMode(QProcess::MergedChannels);
        m_windowManager.start(openbox, {});
        if (!m_windowManager.waitForStarted(10000))
            problem = QStringLiteral("openbox did not start");
    }
    ~XvfbWithWindowManager()
    {
        // The window manager stops before the server it is connected to; each process gets 5
        // seconds after terminate before it is killed.
        for (QProcess *process : {&m_windowManager, &m_server}) {
            process->terminate();
            if (!process->waitForFinished(5000))
                process->kill();
            process->waitForFinished(5000);
        }
    }

    // What the two programs said, for a failure message.
    QString output()
    {
        // The process states are printed as numbers, followed by whatever both programs wrote.
        return QStringLiteral("Xvfb %1, openbox %2: ").arg(m_server.state()).arg(m_windowManager.state())
               + QString::fromLocal8Bit(m_server.readAllStandardError() + m_windowManager.readAll());
    }

    QString display;
    QString problem;

private:
    QProcess m_server;
    QProcess m_windowManager;
};

// Under a window manager the window is mapped and drawn only after the window system answers;
// a wait that blocked the event loop left the box black for its whole time.
TEST(StdlibTimedMessage, TextIsOnScreenUnderAWindowManagerOnXvfb)
{
    // The session lives to the end of the test, so the virtual display outlasts the helper that
    // draws on it.
    XvfbWithWindowManager session;
    ASSERT_TRUE(session.problem.isEmpty()) << session.problem.toStdString();
    QProcess helper;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), session.display);
    // The xcb platform makes the helper open its windows on the virtual X display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    helper.setProcessEnvironment(environment);
    helper.setProcessChannelMode(QProcess::MergedChannels);
    // The helper program is expected next to the test binary and gets 60 seconds to finish.
    helper.start(QCoreApplication::applicationDirPath() + QStringLiteral("/test_framework_util_helper"), {});
    ASSERT_TRUE(helper.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(helper.readAll());
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit) << output.toStdString();
    // On a non-zero exit, the helper's output and the output of both session programs are printed.
    EXPECT_EQ(helper.exitCode(), 0) << output.toStdString() << session.output().toStdString();
}

} // namespace
