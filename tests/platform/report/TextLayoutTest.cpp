#include "platform/report/FixedPitchMeasurer.h"
#include "platform/report/FontMeasurer.h"
#include "platform/report/TextLayout.h"
#include "tests/support/QtPrinters.h"

#include <QFontInfo>
#include <gtest/gtest.h>

// FixedPitchMeasurer at 10 points: 200 a character, lines 500 apart, baseline 400 down.
namespace {

QStringList lineTexts(const TextBlock &block)
{
    QStringList texts;
    for (const TextLine &line : block.lines) {
        QString text;
        for (const TextRun &run : line.runs)
            text += run.text;
        texts << text;
    }
    return texts;
}

QList<int> runOffsets(const TextLine &line)
{
    QList<int> offsets;
    for (const TextRun &run : line.runs)
        offsets << run.x;
    return offsets;
}

TextFormat format(int width, bool wrap, Qt::Alignment alignment = Qt::AlignLeft, const QList<int> &stops = {})
{
    TextFormat result;
    result.width = width;
    result.wordWrap = wrap;
    result.alignment = alignment;
    result.tabStops = stops;
    return result;
}

struct WrapCase
{
    const char *text;
    int width;
    bool wrap;
    QStringList lines;
};

const WrapCase wrapCases[] = {
    {"abc\rdef", 5000, true, {"abc", "def"}},
    {"abc\ndef", 5000, true, {"abc", "def"}},
    {"abc\r\ndef", 5000, true, {"abc", "def"}},
    {"abc\n\rdef", 5000, true, {"abc", "", "def"}}, // LF then CR: two line ends
    {"abc\r\r\ndef", 5000, true, {"abc", "", "def"}},
    {"abc\r\n", 5000, true, {"abc"}}, // a final line end adds no line
    {"abc\r\n\r\n", 5000, true, {"abc", ""}},
    {"\r\n", 5000, true, {""}},
    {"", 5000, true, {}},
    {"aaa bbb ccc", 1000, true, {"aaa", "bbb", "ccc"}},
    {"aa bb cc", 1000, true, {"aa bb", "cc"}}, // exactly the width fits
    {"aaa    bbb", 1000, true, {"aaa", "bbb"}}, // blanks at a break vanish
    {"     SWORN", 5000, true, {"     SWORN"}}, // leading blanks stay
    {"abcdefghijkl", 1000, true, {"abcde", "fghij", "kl"}}, // a long word breaks anywhere
    {"ab abcdefghij", 1000, true, {"ab", "abcde", "fghij"}},
    {"x", 100, true, {"x"}}, // narrower than a character: one character a line
    {"aaa bbb ccc", 1000, false, {"aaa bbb ccc"}},
    {"aaa bbb\rccc", 1000, false, {"aaa bbb", "ccc"}},
};

} // namespace

TEST(TextLayout, LineEndsAndWrapping)
{
    const FixedPitchMeasurer measurer;
    const TextLayout layout(measurer);
    for (const WrapCase &c : wrapCases) {
        const TextBlock block = layout.layOut(QString::fromUtf8(c.text), format(c.width, c.wrap));
        EXPECT_EQ(lineTexts(block), c.lines) << QString::fromUtf8(c.text).toStdString() << " in " << c.width;
    }
}

TEST(TextLayout, BaselinesFollowTheLineHeight)
{
    const FixedPitchMeasurer measurer;
    ReportFont big;
    big.points = 20;
    TextFormat twenty = format(5000, true);
    twenty.font = big;
    const TextBlock block = TextLayout(measurer).layOut(QStringLiteral("a\rb\rc"), twenty);
    ASSERT_EQ(block.lines.size(), 3);
    EXPECT_EQ(block.lineHeight, 1000);
    EXPECT_EQ(block.height(), 3000);
    EXPECT_EQ(block.lines.at(0).baseline, 800);
    EXPECT_EQ(block.lines.at(2).baseline, 2800);
}

TEST(TextLayout, TabsStartRunsAtTabStops)
{
    const FixedPitchMeasurer measurer;
    const TextLayout layout(measurer);

    // Without stops of its own, every 12.7 mm.
    TextBlock block = layout.layOut(QStringLiteral("a\tb\tc"), format(10000, true));
    ASSERT_EQ(block.lines.size(), 1);
    EXPECT_EQ(runOffsets(block.lines.at(0)), (QList<int>{0, 1270, 2540}));
    EXPECT_EQ(lineTexts(block), QStringList{"abc"});

    // The item's stops first, then every 12.7 mm past the last of them.
    block = layout.layOut(QStringLiteral("a\tb\tc\td"), format(10000, true, Qt::AlignLeft, {500, 3000}));
    EXPECT_EQ(runOffsets(block.lines.at(0)), (QList<int>{0, 500, 3000, 3810}));

    // A run past a stop moves to the next one; two tabs skip a stop.
    block = layout.layOut(QStringLiteral("abcdefghij\tx\t\ty"), format(20000, true));
    EXPECT_EQ(runOffsets(block.lines.at(0)), (QList<int>{0, 2540, 5080}));

    // A stop past the width starts a new line.
    block = layout.layOut(QStringLiteral("Service Fee:\t$25.00"), format(2800, true));
    EXPECT_EQ(lineTexts(block), (QStringList{"Service Fee:", "$25.00"}));
    EXPECT_EQ(runOffsets(block.lines.at(1)), QList<int>{0});
}

TEST(TextLayout, AlignmentShiftsEachLine)
{
    const FixedPitchMeasurer measurer;
    const TextLayout layout(measurer);
    const TextBlock right = layout.layOut(QStringLiteral("abc\rabcdef"), format(2000, true, Qt::AlignRight));
    EXPECT_EQ(runOffsets(right.lines.at(0)), QList<int>{1400});
    EXPECT_EQ(runOffsets(right.lines.at(1)), QList<int>{800});
    const TextBlock centred = layout.layOut(QStringLiteral("abc"), format(2000, false, Qt::AlignHCenter));
    EXPECT_EQ(runOffsets(centred.lines.at(0)), QList<int>{700});
    // An unwrapped label wider than its rect grows to the left when right-aligned.
    const TextBlock wide = layout.layOut(QStringLiteral("abcdefghij"), format(1000, false, Qt::AlignRight));
    EXPECT_EQ(runOffsets(wide.lines.at(0)), QList<int>{-1000});
}

TEST(FontMeasurer, StandInFontsAndScaling)
{
    ReportFont arial;
    arial.family = QStringLiteral("Arial");
    EXPECT_EQ(QFontInfo(FontMeasurer::qtFont(arial)).family(), QStringLiteral("Liberation Sans"));
    ReportFont tahoma;
    tahoma.family = QStringLiteral("tahoma");
    EXPECT_EQ(QFontInfo(FontMeasurer::qtFont(tahoma)).family(), QStringLiteral("DejaVu Sans"));
    // 10 points at 1200 dpi is 167 pixels.
    EXPECT_EQ(FontMeasurer::qtFont(arial).pixelSize(), 167);

    const FontMeasurer measurer;
    const QString text = QStringLiteral("Return of Service");
    const double width = measurer.width(text, arial);
    EXPECT_GT(width, 2000); // a few centimetres at 10 points
    EXPECT_LT(width, 4000);
    ReportFont doubled = arial;
    doubled.points = 20;
    EXPECT_NEAR(measurer.width(text, doubled) / width, 2.0, 0.02);
    EXPECT_GT(measurer.width(QStringLiteral("MMMM"), arial), measurer.width(QStringLiteral("iiii"), arial));
    EXPECT_GT(measurer.lineHeight(arial), measurer.ascent(arial));
}
