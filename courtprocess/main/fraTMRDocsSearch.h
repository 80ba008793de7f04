#pragma once

#include "courtprocess/main/fraTMRSearch.h"
#include "ui_fraTMRDocsSearch.h"

#include <memory>

// The search bar above the documents list: numbers, subject, service, complainants and misc
// pages over tblDocMain.
class TfraTMRDocsSearch : public TfraTMRSearch, public Ui::TfraTMRDocsSearch
{
    Q_OBJECT

public:
    // The sources must outlive the frame; the employee table gets the frame's order and is opened.
    explicit TfraTMRDocsSearch(const TTMRSearchSources &sources, QWidget *owner = nullptr);
    ~TfraTMRDocsSearch() override;

    void BuildFilterList(TFilterList *filterList) override;

    // On leaving the number edit: a trailing category code is split off, the rest normalised
    // (emptied when its number is 0) and the code put back.
    void NormalizeDocumentNumber(QLineEdit *edit);

protected:
    void TmrNumberEditExit(QLineEdit *edit) override { NormalizeDocumentNumber(edit); }

private:
    QStringList CategoryCodes() const;
    QStringList CategoryCodesOfProcessTypeTable() const;
};
