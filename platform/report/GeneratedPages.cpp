/*
 * Keeps generated pages in a temporary file so that only a few stay in memory. append serialises a
 * page with QDataStream at the end of the file and records its offset. page() seeks to that
 * offset, reads the fields back in the same order and keeps the result in a small QCache. Pictures
 * are not written: only their cacheKey goes to the file, the QImage stays in m_images, and reading
 * looks it up there. Page numbers are filled in on every read through the numbering callback, on a
 * copy.
 */
#include "platform/report/GeneratedPages.h"

#include "platform/report/EventLoopSlices.h"
#include "platform/report/Report.h"
#include "platform/report/ReportEngine.h"
#include "platform/system/Exceptions.h"

#include <QDataStream>
#include <QDir>

namespace {

// The maximum cost of m_recent; each insert uses the default cost of 1, so at most eight pages are
// cached.
constexpr int kRecentPages = 8;

// readFont must read these fields in exactly this order.
void writeFont(QDataStream &out, const ReportFont &font)
{
    out << font.family << font.points << font.bold << font.italic << font.underline;
}

ReportFont readFont(QDataStream &in)
{
    ReportFont font;
    in >> font.family >> font.points >> font.bold >> font.italic >> font.underline;
    return font;
}

// A line count, then for each line its baseline, bottom and run count followed by the runs;
// readText mirrors this order.
void writeText(QDataStream &out, const PageText &text)
{
    out << qint32(text.lines.size());
    for (const TextLine &line : text.lines) {
        out << qint32(line.baseline) << qint32(line.bottom) << qint32(line.runs.size());
        for (const TextRun &run : line.runs) {
            out << run.text << qint32(run.x);
            writeFont(out, run.font);
        }
    }
    // The alignment flags go out as an int; readText restores them with Qt::Alignment::fromInt.
    out << qint32(text.alignment.toInt()) << text.colour << text.clip;
}

PageText readText(QDataStream &in)
{
    PageText text;
    qint32 lines = 0;
    in >> lines;
    // The count comes from the file written by writeText.
    text.lines.reserve(lines);
    for (qint32 l = 0; l < lines; ++l) {
        TextLine line;
        qint32 baseline = 0, bottom = 0, runs = 0;
        in >> baseline >> bottom >> runs;
        line.baseline = baseline;
        line.bottom = bottom;
        line.runs.reserve(runs);
        for (qint32 r = 0; r < runs; ++r) {
            TextRun run;
            qint32 x = 0;
            in >> run.text >> x;
            run.x = x;
            run.font = readFont(in);
            line.runs.append(std::move(run));
        }
        text.lines.append(std::move(line));
    }
    qint32 alignment = 0;
    in >> alignment >> text.colour >> text.clip;
    text.alignment = Qt::Alignment::fromInt(alignment);
    return text;
}

} // namespace

// QTemporaryFile replaces the XXXXXX with unique characters; the file is only opened by the first
// append.
GeneratedPages::GeneratedPages(const QString &name, const QString &documentName, int copies, Numbering numbering)
    : m_name(name)
    , m_documentName(documentName)
    , m_copies(copies)
    , m_numbering(std::move(numbering))
    , m_file(QDir::tempPath() + QStringLiteral("/tamorix-pages-XXXXXX"))
    , m_recent(kRecentPages)
{
}

// There is no numbering callback here, so pages read back exactly as the rendered report holds
// them.
GeneratedPages::GeneratedPages(const RenderedReport &report)
    : GeneratedPages(report.name, report.documentName, report.copies)
{
    for (const Page &page : report.pages)
        append(page);
    finish();
}

// The numbering closure refers to engine, so pages may only be read while engine still exists.
std::unique_ptr<GeneratedPages> GeneratedPages::generate(ReportEngine &engine)
{
    const Report &report = engine.report();
    auto pages = std::make_unique<GeneratedPages>(
        report.name(), report.documentName(), report.copies(),
        [&engine](Page &page, int index, int count) { engine.fillPageNumbers(page, index, count); });
    EventLoopSlices slices(QEventLoop::ExcludeUserInputEvents);
    // Each page is stored as the engine hands it over, and the event loop turns between pages with
    // user input excluded.
    engine.generate([&](Page &&page) {
        pages->append(page);
        slices.turn();
    });
    // Only after this does page() pass the real count to the numbering instead of -1.
    pages->finish();
    return pages;
}

void GeneratedPages::append(const Page &page)
{
    // QTemporaryFile::open creates the file. A failure here leaves the count unchanged.
    if (!m_file.isOpen() && !m_file.open())
        throw Exception(
            QStringLiteral("Report '%1': no temporary file for its pages: %2").arg(m_name, m_file.errorString()));
    // page() may have left the position in the middle of the file, so each write seeks back to the
    // end first; without that it would overwrite stored pages.
    const qint64 offset = m_file.size();
    if (!m_file.seek(offset))
        throw Exception(
            QStringLiteral("Report '%1': its pages cannot be stored: %2").arg(m_name, m_file.errorString()));
    QDataStream out(&m_file);
    out << qint32(page.number) << page.paperSize << qint32(page.orientation) << qint32(page.items.size());
    for (const PageItem &item : page.items) {
        // The variant's index is written as the kind; it matches Kind because kind() is defined as
        // Kind(content.index()), and page() reads it back the same way.
        out << item.name << item.band << qint32(item.row) << item.rect << qint32(item.content.index());
        switch (item.kind()) {
        case PageItem::Kind::Text:
            writeText(out, *item.text());
            break;
        case PageItem::Kind::Line: {
            const auto &line = std::get<PageLine>(item.content);
            out << line.from << line.to << qint32(line.penWidth);
            break;
        }
        case PageItem::Kind::Rect: {
            const auto &rect = std::get<PageRect>(item.content);
            out << qint32(rect.penWidth) << rect.penColour << rect.fill;
            break;
        }
        case PageItem::Kind::Image: {
            const auto &image = std::get<PageImage>(item.content);
            // A picture shared by many pages is kept once under its cacheKey; only the key goes to
            // the file.
            m_images.insert(image.picture.cacheKey(), image.picture);
            out << image.picture.cacheKey() << image.target;
            break;
        }
        case PageItem::Kind::CheckBox:
            out << std::get<PageCheckBox>(item.content).checked;
            break;
        }
    }
    // The status is checked once after the whole page; on failure the offset is not recorded, so
    // count() does not grow.
    if (out.status() != QDataStream::Ok)
        throw Exception(
            QStringLiteral("Report '%1': its pages cannot be stored: %2").arg(m_name, m_file.errorString()));
    m_offsets.push_back(offset);
}

Page GeneratedPages::page(int index) const
{
    // The message numbers pages from 1: index 0 is reported as page 1.
    if (index < 0 || index >= count())
        throw Exception(QStringLiteral("Report '%1' has no page %2.").arg(m_name).arg(index + 1));
    Page page;
    if (const Page *recent = m_recent.object(index)) {
        page = *recent;
    } else {
        // Buffered writes must reach the file before seeking and reading, or the newest pages
        // could read back incomplete.
        m_file.flush();
        if (!m_file.seek(m_offsets[size_t(index)]))
            throw Exception(QStringLiteral("Report '%1': page %2 cannot be read back.").arg(m_name).arg(index + 1));
        QDataStream in(&m_file);
        qint32 number = 0, orientation = 0, items = 0;
        in >> number >> page.paperSize >> orientation >> items;
        page.number = number;
        page.orientation = QPageLayout::Orientation(orientation);
        page.items.reserve(items);
        for (qint32 i = 0; i < items; ++i) {
            PageItem item;
            qint32 row = 0, kind = 0;
            in >> item.name >> item.band >> row >> item.rect >> kind;
            item.row = row;
            switch (PageItem::Kind(kind)) {
            case PageItem::Kind::Text:
                item.content = readText(in);
                break;
            case PageItem::Kind::Line: {
                PageLine line;
                qint32 penWidth = 0;
                in >> line.from >> line.to >> penWidth;
                line.penWidth = penWidth;
                item.content = line;
                break;
            }
            case PageItem::Kind::Rect: {
                PageRect rect;
                qint32 penWidth = 0;
                in >> penWidth >> rect.penColour >> rect.fill;
                rect.penWidth = penWidth;
                item.content = rect;
                break;
            }
            case PageItem::Kind::Image: {
                PageImage image;
                qint64 key = 0;
                in >> key >> image.target;
                // A key missing from m_images gives a null QImage.
                image.picture = m_images.value(key);
                item.content = image;
                break;
            }
            case PageItem::Kind::CheckBox: {
                PageCheckBox box;
                in >> box.checked;
                item.content = box;
                break;
            }
            }
            page.items.append(std::move(item));
        }
        if (in.status() != QDataStream::Ok)
            throw Exception(QStringLiteral("Report '%1': page %2 cannot be read back.").arg(m_name).arg(index + 1));
        // The cache holds the copy before numbering, so the count filled in below follows
        // m_complete at each read.
        m_recent.insert(index, new Page(page));
    }
    if (m_numbering)
        m_numbering(page, index, m_complete ? count() : -1);
    return page;
}
