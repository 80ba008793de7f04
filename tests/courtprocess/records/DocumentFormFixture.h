#pragma once

#include "courtprocess/records/fmReceiptInfo.h"
#include "courtprocess/reports/ReportsFormFixture.h"
#include "support/MessageBoxRecorder.h"

#include <QApplication>
#include <QTest>

// The document form over the module data module and a suite on either engine, seen by the
// viewer a test describes (user "CLERK" unless it says otherwise); the reports form is there for
// a test that prints (createLiveForm). No sample rows unless a test asks: the tests write the
// documents they show.
class DocumentFormFixture : public ReportsFormTest
{
protected:
    void SetUp() override
    {
        ReportsFormTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        module = createModule();
        dtmTamor = module.get();
        viewer.user = QStringLiteral("CLERK");
        form = constructForm<TfrmReceiptInfo>();
        form->setViewerSource([this] { return viewer; });
    }

    void TearDown() override
    {
        closeForm();
        dtmTamor = nullptr;
        other.reset();
        ReportsFormTest::TearDown();
    }

    QList<DemoSampleStep> sampleSteps() const override { return {}; }

    // Closes the form, answering No to a question on the way, and frees it.
    void closeForm()
    {
        if (form && form->isVisible()) {
            boxes.answer = false;
            form->close();
        }
        form.reset();
    }

    // Opens the document as the main window does and shows the form, active.
    void show(const QString &receiptNo)
    {
        dtmTamor->OpenDocument(receiptNo);
        form->show();
        QApplication::setActiveWindow(form.get());
    }
    void pressEdit() { QTest::mouseClick(form->bbEdit, Qt::LeftButton); }

    // A column of the document as stored.
    QVariant column(const QString &receiptNo, const char *name)
    {
        return scalar(*tamor, QStringLiteral("SELECT %1 FROM receipts WHERE receiptno = ?").arg(QLatin1String(name)),
                      {receiptNo});
    }
    QStringList errors() const { return boxes.messagesOf(MessageBoxes::Kind::Error); }

    std::unique_ptr<TdtmTamor> other;
    std::unique_ptr<TfrmReceiptInfo> form;
    TfrmReceiptInfo::Viewer viewer;
    MessageBoxRecorder boxes;
};
