#pragma once

#include "framework/forms/utThemeSupport.h"
#include "ui_fmComboCategory.h"

#include <QStringList>

class Dataset;

// Picks the service categories whose pages the combined worksheet and return of service print:
// "ALL" and then the categories of a list the caller fills, in two columns.
class TfrmComboCategory : public TNoxThemeForm, public Ui::TfrmComboCategory
{
    Q_OBJECT

public:
    // Over dtmTamor's qryTamor2.
    explicit TfrmComboCategory(QWidget *parent = nullptr);
    explicit TfrmComboCategory(Dataset &categories, QWidget *parent = nullptr);

    // The checked categories in list order; all of them when "ALL" is checked ("ALL" itself
    // never is one).
    QStringList GetCategories() const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FormShow();
    void btnOKClick();
    void fitTwoColumns();

    Dataset &m_categories;
};
