/*
 * Holds what the record forms share: reading a field of a dataset's current row, binding a lookup
 * combo to a dataset, showing an attachments page as the rights allow, and fetching the program's
 * reports form.
 */
#include "courtprocess/records/RecordFormControls.h"

#include "attachments/frame/faAttachments.h"
#include "courtprocess/reports/fmTamorReports.h"
#include "framework/app/ApplicationForms.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/system/Exceptions.h"

#include <QAction>
#include <QTabWidget>
#include <QWidget>

void setLookupList(DbLookupCombo *combo, Dataset *list, const QString &keyField, const QString &displayField,
                   const QList<DbLookupCombo::FieldColumn> &columns)
{
    // The list is opened only when it is inactive, so a dataset already open is left as it is. The
    // model is parented to the combo and goes with it.
    if (!list->isActive())
        list->open();
    auto *model = new DatasetModel(list, combo);
    combo->setLookupDataset(model, keyField, displayField, columns);
}

QString textOf(const Dataset &dataset, const char *fieldName)
{
    return dataset.fieldByName(QLatin1String(fieldName)).asString();
}

Currency moneyOf(const Dataset &dataset, const char *fieldName)
{
    return dataset.fieldByName(QLatin1String(fieldName)).asCurrency();
}

void ShowAttachmentsPage(QTabWidget *PageControl, QWidget *Page, QAction *MenuItem, TfraAttachments *Frame,
                         const QString &UserPerNo, const QString &ReceiptNo, const AttachmentRights &Rights)
{
    // The tab's visibility and enabled state and the menu item's all follow one flag, so a hidden
    // page can't be reached through its menu item either. The frame is loaded even when the page
    // is hidden.
    const int index = PageControl->indexOf(Page);
    PageControl->setTabVisible(index, Rights.PageVisible);
    PageControl->setTabEnabled(index, Rights.PageVisible);
    MenuItem->setVisible(Rights.PageVisible);
    MenuItem->setEnabled(Rights.PageVisible);
    Frame->ShowRecord(UserPerNo, ReceiptNo, Rights);
}

TfrmTamorReports &ProgramReportsForm()
{
    // frmTamorReports is dereferenced only after Use reports success; otherwise printing stops
    // with an Exception.
    if (!applicationForms().Use(frmTamorReports))
        throw Exception(QStringLiteral("The reports form does not exist: nothing can be printed."));
    return *frmTamorReports;
}
