/*
 * Tests how RTF wording becomes report text. RtfReader::read turns RTF into paragraphs of styled
 * runs, which TextLayout then places on lines with FixedPitchMeasurer. A RichText report item
 * carries that layout across pages. The helper read always starts from baseFont. The helper
 * describe flattens the reader's output into one string, so each case can compare the whole result
 * at once.
 */
#include "platform/report/RichText.h"
#include "platform/report/RtfReader.h"
#include "tests/platform/report/ReportFixture.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace ReportFixture;

namespace {

// The wrapping the notice and the release of levy put around their stored wording.
const QString NoticePrefix = QStringLiteral(
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fnil Tahoma;}}"
    "\\viewkind4\\uc1\\pard\\f0\\fs24");
// \f1 switches to the second font table entry, and \par closes a paragraph. That leaves one empty
// paragraph after the stored wording, which the page-split test counts as its 61st line.
const QString NoticeSuffix = QStringLiteral("\\f1\\par}");

// Only the family is set, so size and styles keep ReportFont's defaults. The cases show that as 10
// points with no bold, italic or underline.
ReportFont baseFont()
{
    ReportFont font;
    font.family = QStringLiteral("Times");
    return font;
}

QList<RichParagraph> read(const QString &rtf)
{
    // baseFont is the font the reader falls back to: before any \f, for a font number missing from
    // the table, and after \plain.
    return RtfReader::read(rtf, baseFont());
}

// Each run becomes "[text family points flags]", with the flags b, i and u written in that order
// and left out when off. A "|" follows every paragraph, even one with no runs, so paragraph bounds
// show in the expected strings.
QString describe(const QList<RichParagraph> &paragraphs)
{
    QStringList runs;
    for (const RichParagraph &paragraph : paragraphs) {
        for (const RichRun &run : paragraph.runs)
            runs << QStringLiteral("[%1 %2 %3 %4%5%6]")
                        .arg(run.text, run.font.family)
                        .arg(run.font.points)
                        .arg(run.font.bold ? "b" : "", run.font.italic ? "i" : "", run.font.underline ? "u" : "");
        runs << QStringLiteral("|");
    }
    return runs.join(QString());
}

} // namespace

TEST(RtfReader, ReadsTheSubsetAndSurvivesBadInput)
{
    struct Case
    {
        const char *rtf;
        const char *text; // paragraphs joined by "\n"
    };
    const Case cases[] = {
        {"{\\rtf1 plain}", "plain"},
        {"{\\*\\generator x}", ""},
        {"{\\rtf1{\\*\\generator Riched20;}{\\colortbl ;\\red0\\green0\\blue0;}{\\info{\\title T}}text}", "text"},
        {"A\\{B\\}", "A{B}"},
        {"back\\\\slash", "back\\slash"},
        {"caf\\'e9", "café"},
        {"\\'93quoted\\'94 \\'80", "“quoted” €"},
        {"it\\u8217?s", "it’s"},
        {"it\\uc0\\u8217 s", "it’s"},
        {"it{\\uc2\\u8217\\'92x}s", "it’s"},
        {"\\u-3913?", "\xEF\x82\xB7"}, // a negative parameter is the code unit plus 65536
        {"one\\par two\\par", "one\ntwo"},
        {"one\\par\\par two", "one\n\ntwo"},
        {"a\\line b\\tab c", "a\xE2\x80\xA8"
                             "b\tc"},
        {"a\\unknownword b\\unknown2 c", "abc"},
        {"w\r\no\nr\rd", "word"}, // line ends in the source split nothing
        {"{\\b unclosed", "unclosed"},
        {"}}}stray{{", "stray"},
        {"cut\\'", "cut"},
        {"cut\\'4", "cut"},
        {"cut\\'4g", "cutg"},
        {"cut\\", "cut"},
        {"cut\\fs", "cut"},
        {"\\fs99999999999999999999999 big", "big"},
        {"\\lquote x\\rquote  \\endash", "‘x’ –"},
        {"", ""},
    };
    // plainText joins paragraphs with "\n", matching the expected texts.
    for (const Case &c : cases)
        EXPECT_EQ(RtfReader::plainText(read(QString::fromUtf8(c.rtf))), QString::fromUtf8(c.text)) << c.rtf;
}

// \fs counts half-points, so \fs24 is 12 points and \fs30 is 15. The cases show that \fs7, \fs0
// and \fs-40 all give 4 points, and a bare \fs gives 12. \plain returns to baseFont. With \deff1,
// text before any \f uses font 1, and \f9, which is absent from the table, falls back to Times.
TEST(RtfReader, FontsSizesAndStyles)
{
    struct Case
    {
        QString rtf;
        const char *runs;
    };
    const Case cases[] = {
        // The stored wording after the prefix's "\fs24 ": 12-point Arial.
        {NoticePrefix + QStringLiteral(" 10 days") + NoticeSuffix, "[10 days Arial 12 ]|"},
        // Without the blank the digits continue the size: clamped to 144 points.
        {NoticePrefix + QStringLiteral("10 days") + NoticeSuffix, "[days Arial 144 ]|"},
        {QStringLiteral("\\b BOLD\\b0  plain"), "[BOLD Times 10 b][ plain Times 10 ]|"},
        {QStringLiteral("\\i\\ul x\\ulnone y\\i0 z"), "[x Times 10 iu][y Times 10 i][z Times 10 ]|"},
        {QStringLiteral("{\\b in}out"), "[in Times 10 b][out Times 10 ]|"},
        {QStringLiteral("\\fs7 tiny\\fs0 zero\\fs-40 neg\\fs big"), "[tinyzeroneg Times 4 ][big Times 12 ]|"},
        {QStringLiteral("{\\fonttbl\\f0\\fswiss Helvetica;\\f1 Courier;}\\f1\\fs30 a\\plain b"),
         "[a Courier 15 ][b Times 10 ]|"},
        {QStringLiteral("\\deff1{\\fonttbl{\\f0 Arial;}{\\f1{\\*\\panose 0202}Tahoma;}}x\\f0 y\\f9 z"),
         "[x Tahoma 10 ][y Arial 10 ][z Times 10 ]|"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(describe(read(c.rtf)), QString::fromUtf8(c.runs)) << c.rtf.toStdString();
}

// A paragraph takes the alignment in force when its \par is read. The group's \qj therefore
// justifies the third paragraph, and closing the group brings back the left alignment set by
// \pard.
TEST(RtfReader, ParagraphsKeepTheirAlignment)
{
    const QList<RichParagraph> paragraphs =
        read(QStringLiteral("\\qc centred\\par\\qr right\\par\\pard left{\\qj\\par}after\\par"));
    ASSERT_EQ(paragraphs.size(), 4);
    EXPECT_EQ(paragraphs.at(0).alignment, Qt::AlignHCenter);
    EXPECT_EQ(paragraphs.at(1).alignment, Qt::AlignRight);
    EXPECT_EQ(paragraphs.at(2).alignment, Qt::AlignJustify); // the alignment when the paragraph ends
    EXPECT_EQ(paragraphs.at(3).alignment, Qt::AlignLeft); // restored with the group
}

// FixedPitchMeasurer: 200 a character and lines 500 high at 10 points.
TEST(RichTextLayout, AlignsJustifiesAndMixesSizes)
{
    const FixedPitchMeasurer measurer;
    const TextLayout layout(measurer);
    TextFormat format;
    format.width = 1600;
    format.wordWrap = true;

    // "abc" is 3 × 200 = 600 wide, so centring in 1600 starts it at (1600 − 600) / 2 = 500.
    TextBlock block = layout.layOut(read(QStringLiteral("\\qc abc\\par")), format);
    ASSERT_EQ(block.lines.size(), 1);
    EXPECT_EQ(block.lines.at(0).runs.at(0).x, 500);

    // Wrapped lines of a justified paragraph spread their blanks; its last line does not.
    block = layout.layOut(read(QStringLiteral("\\qj aaa bbb ccc dd\\par")), format);
    // The width holds 8 characters. "aaa bbb" (1400) fits but " ccc" does not, so the line ends
    // there. Its 200 to spare goes to the blank, moving "bbb" from 800 to 1000.
    ASSERT_EQ(block.lines.size(), 2);
    QList<int> offsets;
    for (const TextRun &run : block.lines.at(0).runs)
        offsets << run.x;
    EXPECT_EQ(offsets, (QList<int>{0, 1000}));
    EXPECT_EQ(block.lines.at(1).runs.size(), 1);
    EXPECT_EQ(block.lines.at(1).runs.at(0).text, QStringLiteral("ccc dd"));

    // A line is as tall as its tallest font; a word spanning two fonts is not broken between them.
    format.width = 10000;
    // \fs40 is 20 points, so line one is 1000 high with baseline 800. "small " is 6 × 200 = 1200,
    // which is where "BIG" starts. Line two, at 10 points, starts at 1000, giving baseline 1000 +
    // 400 = 1400 and bottom 1500.
    block = layout.layOut(read(QStringLiteral("small \\fs40 BIG\\par\\fs20 x{\\b y}z\\par")), format);
    ASSERT_EQ(block.lines.size(), 2);
    EXPECT_EQ(block.lines.at(0).baseline, 800);
    EXPECT_EQ(block.lines.at(0).bottom, 1000);
    EXPECT_EQ(block.lines.at(0).runs.at(1).x, 1200);
    EXPECT_EQ(block.lines.at(1).baseline, 1400);
    EXPECT_EQ(block.height(), 1500);
    format.width = 400;
    // With only 2 characters per line, the word "xyz" (600) is too wide, so it breaks between
    // characters. Line two holds x and the bold y as separate runs, and z goes to line three.
    block = layout.layOut(read(QStringLiteral("a x{\\b y}z\\par")), format);
    ASSERT_EQ(block.lines.size(), 3);
    EXPECT_EQ(block.lines.at(1).runs.size(), 2);
    EXPECT_EQ(block.lines.at(1).runs.at(1).font.bold, true);
}

// A rich text item taller than a page stretches and continues on the next pages by lines;
// nothing is lost. 12-point lines are 600 high.
TEST(RichTextItem, StretchesAndSplitsBetweenPages)
{
    QString rtf = NoticePrefix + QLatin1Char(' ');
    for (int i = 0; i < 60; ++i)
        rtf += QStringLiteral("Line %1\\par ").arg(i);
    rtf += NoticeSuffix;
    Report report(QStringLiteral("rptNoticeOfLevy"));
    ReportBand *detail = report.detail();
    label(detail, QStringLiteral("lblAbove"), 18000);
    // The strip is one Line high and the item is declared with that height. The test expects it to
    // stretch to hold all 60 paragraphs.
    auto *wording = detail->addStrip(Line)->add<RichText>(QStringLiteral("rtfWording"), QRect(0, 0, 10000, Line), rtf);
    label(detail, QStringLiteral("lblAfter"));

    const RenderedReport rendered = generate(report);
    ASSERT_EQ(rendered.pages.size(), 3) << dump(rendered).toStdString();
    const QStringList parts = allTexts(rendered, QStringLiteral("rtfWording"));
    ASSERT_EQ(parts.size(), 3) << dump(rendered).toStdString();
    // Joining the parts with "\n" rebuilds the whole text. This checks that no line is lost or
    // repeated at a page break.
    const QStringList lines = parts.join(QLatin1Char('\n')).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 61); // and the empty paragraph the suffix ends with
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(lines.at(i), QStringLiteral("Line %1").arg(i));
    // 12 lines fit below 18000 on page 1, 42 on page 2.
    EXPECT_EQ(parts.at(0).count(QLatin1Char('\n')) + 1, 12);
    // 12 + 42 = 54 lines leaves 6 lines plus the trailing empty paragraph, which is 7 lines on
    // page 3. That is why lblAfter is expected at Top + 7 × 600.
    EXPECT_EQ(parts.at(1).count(QLatin1Char('\n')) + 1, 42);
    const PageItem *continued = findItem(rendered.pages.at(1), QStringLiteral("rtfWording"));
    EXPECT_EQ(continued->rect.y(), Top);
    EXPECT_EQ(continued->text()->lines.first().runs.first().font.points, 12);
    // At 10 points the baseline sits 400 down, so at 12 points it sits 400 × 12 / 10 = 480 below
    // the continued part's top.
    EXPECT_EQ(continued->text()->lines.first().baseline, 480);
    EXPECT_EQ(placements(rendered, QStringLiteral("lblAfter")), QStringList{QStringLiteral("3:%1").arg(Top + 7 * 600)});
    // Generating the report must leave the item's stored RTF exactly as given.
    EXPECT_EQ(wording->richText(), rtf);
}
