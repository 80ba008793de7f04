#pragma once

#include "platform/report/RenderedReport.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QTemporaryFile>
#include <functional>
#include <memory>
#include <vector>

class ReportEngine;

// The pages of one print as generation hands them over, in bounded memory: each page is written
// to a temporary file as it comes (pictures shared between pages, such as a logo, are kept once
// in memory) and read back on demand, a few recent ones cached. A page read gets its page numbers
// through the numbering given, with the count once generation has ended ("?" before).
class GeneratedPages
{
public:
    // Fills in the page numbers of the page at index of count pages (count < 0: not known yet).
    using Numbering = std::function<void(Page &page, int index, int count)>;

    GeneratedPages(const QString &name, const QString &documentName, int copies, Numbering numbering = {});
    // The pages of a finished print, numbers filled in.
    explicit GeneratedPages(const RenderedReport &report);
    // Every page of the engine's print, the event loop turning between slices (user input held
    // back till the end), numbered through the engine.
    static std::unique_ptr<GeneratedPages> generate(ReportEngine &engine);

    const QString &name() const { return m_name; }
    const QString &documentName() const { return m_documentName; }
    int copies() const { return m_copies; }

    // Throws Exception when the temporary file cannot be written.
    void append(const Page &page);
    // Generation ended with every page: the count is known.
    void finish() { m_complete = true; }
    bool isComplete() const { return m_complete; }

    int count() const { return int(m_offsets.size()); }
    // The page at index (0-based). Throws Exception when it cannot be read back.
    Page page(int index) const;

private:
    QString m_name;
    QString m_documentName;
    int m_copies = 1;
    Numbering m_numbering;
    bool m_complete = false;
    mutable QTemporaryFile m_file;
    std::vector<qint64> m_offsets;
    QHash<qint64, QImage> m_images; // by QImage::cacheKey()
    mutable QCache<int, Page> m_recent;
};
