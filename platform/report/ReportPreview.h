#pragma once

#include "platform/report/RenderedReport.h"

#include <QDialog>
#include <functional>
#include <memory>

class GeneratedPages;
class QLabel;
class QPrinter;
class QPushButton;

// The preview window of a print: one page at a time, whole, on a grey desk, with First, Previous,
// Next and Last (also Home, Page Up, Page Down and End), "Page n of m" ("?" until generation has
// ended), Cancel to stop the generation, Print once every page is known, and Close (which also
// stops the generation). The pages may still be coming: the caller tells it when.
class ReportPreview : public QDialog
{
    Q_OBJECT

public:
    // print runs when the user asks to print the complete pages to the printer.
    ReportPreview(const GeneratedPages &pages, std::unique_ptr<QPrinter> printer, std::function<void()> print,
                  QWidget *parent = nullptr);
    ~ReportPreview() override;

    QPrinter *printer() const { return m_printer.get(); }

    // More pages have come; the first one is shown as soon as it is there.
    void pagesAdded();
    // Generation has ended, complete or stopped.
    void generationEnded();
    // The user has asked generation to stop (Cancel, or closing the window).
    bool stopRequested() const { return m_stopRequested; }

    // 0-based; -1 before the first page has come.
    int currentPage() const { return m_current; }
    void showPage(int index);

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    class PageView;

    void stopGeneration();
    void updateState();

    const GeneratedPages &m_pages;
    std::unique_ptr<QPrinter> m_printer;
    std::function<void()> m_print;
    PageView *m_view = nullptr;
    QLabel *m_pageLabel = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_first = nullptr;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_last = nullptr;
    QPushButton *m_printButton = nullptr;
    QPushButton *m_cancel = nullptr;
    int m_current = -1;
    bool m_generating = true;
    bool m_stopRequested = false;
};
