#pragma once

#include "courtprocess/main/fraTMRSearch.h"
#include "ui_fraTMRExecsSearch.h"

#include <memory>

// The search bar above the writs-of-execution list: numbers, debtor, levy, complainants and
// misc pages over tblExecMain; the levy page searches the executions through their levies.
class TfraTMRExecsSearch : public TfraTMRSearch, public Ui::TfraTMRExecsSearch
{
    Q_OBJECT

public:
    // The sources must outlive the frame. The shared employee table keeps only people (no
    // apparatus), hidden employees included, so old papers still find who levied them.
    explicit TfraTMRExecsSearch(const TTMRSearchSources &sources, QWidget *owner = nullptr);
    ~TfraTMRExecsSearch() override;

    void BuildFilterList(TFilterList *filterList) override;

protected:
    // "EXEC" taken off, the number normalised (emptied when its number is 0), "EXEC" put back.
    void TmrNumberEditExit(QLineEdit *edit) override;

private:
};
