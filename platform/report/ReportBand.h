#pragma once

#include "platform/report/ReportStrip.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

// A band: a stack of strips printed once per instance (the title once, the detail once per row,
// a page header once per page). Its hook runs before every instance and may change the items
// and the band's options. A band that is not visible prints nothing; a hidden detail band still
// walks its rows, so groups break and hooks run (detail without output). Child bands print
// right after their parent, in the parent's row.
class ReportBand
{
public:
    enum class Type {
        Title,
        PageHeader,
        ColumnHeader,
        GroupHeader,
        Detail,
        GroupFooter,
        ColumnFooter,
        PageFooter,
        Summary,
        Child
    };
    using BeforeGenerate = std::function<void(ReportBand &band, int row)>;

    ReportBand(Type type, const QString &name);
    ~ReportBand();
    ReportBand(const ReportBand &) = delete;
    ReportBand &operator=(const ReportBand &) = delete;

    Type type() const { return m_type; }
    const QString &name() const { return m_name; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    // Moves to the next page (or column) whole when it does not fit where it would start.
    bool keepTogether() const { return m_keepTogether; }
    void setKeepTogether(bool keep) { m_keepTogether = keep; }
    // Whatever follows the instance (and its children) starts on a new page.
    bool newPageAfter() const { return m_newPageAfter; }
    void setNewPageAfter(bool newPage) { m_newPageAfter = newPage; }

    ReportStrip *addStrip(int height, bool closesUp = false);
    const std::vector<std::unique_ptr<ReportStrip>> &strips() const { return m_strips; }
    // The sum of the strips' stored heights.
    int storedHeight() const;

    ReportBand *addChild(const QString &name);
    const std::vector<std::unique_ptr<ReportBand>> &children() const { return m_children; }

    void setBeforeGenerate(BeforeGenerate hook) { m_beforeGenerate = std::move(hook); }
    void runBeforeGenerate(int row);

private:
    Type m_type;
    QString m_name;
    bool m_visible = true;
    bool m_keepTogether = false;
    bool m_newPageAfter = false;
    std::vector<std::unique_ptr<ReportStrip>> m_strips;
    std::vector<std::unique_ptr<ReportBand>> m_children;
    BeforeGenerate m_beforeGenerate;
};
