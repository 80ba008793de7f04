#pragma once

#include "attachments/frame/AttachmentRights.h"
#include "platform/dataset/Currency.h"
#include "platform/widgets/DbLookupCombo.h"

#include <QList>
#include <QString>

class Dataset;
class QAction;
class QTabWidget;
class QWidget;
class TfraAttachments;
class TfrmTamorReports;

// What the record forms do alike with their controls.

// A field of a dataset's current row, as text and as money.
QString textOf(const Dataset &dataset, const char *fieldName);
Currency moneyOf(const Dataset &dataset, const char *fieldName);

// The look-up list of a combo: a dataset of the data module, opened when it is not.
void setLookupList(DbLookupCombo *combo, Dataset *list, const QString &keyField, const QString &displayField,
                   const QList<DbLookupCombo::FieldColumn> &columns);

// A record's attachments page as the rights allow (the page and its menu item shown and enabled
// alike), its frame showing the record's attachments to the user of that personnel number.
void ShowAttachmentsPage(QTabWidget *PageControl, QWidget *Page, QAction *MenuItem, TfraAttachments *Frame,
                         const QString &UserPerNo, const QString &ReceiptNo, const AttachmentRights &Rights);

// The reports form the start-up steps register after the main window, made at its first use;
// raises when there is none, so nothing prints.
TfrmTamorReports &ProgramReportsForm();
