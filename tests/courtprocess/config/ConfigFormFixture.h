#pragma once

#include "courtprocess/config/fmTamorConfig.h"
#include "courtprocess/data/TamorModuleFixture.h"
#include "framework/data/KvMSAccess.h"
#include "framework/data/KvUniqueID.h"
#include "framework/reference/dmMastCfg.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/RecordViewDialog.h"
#include "support/Components.h"
#include "support/KeyInput.h"
#include "support/ModalDialogSteps.h"
#include "support/RecordViewInput.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QSqlRecord>
#include <QPushButton>
#include <QTest>

// The configuration form over the module's data module and the master configuration's units, on a
// new suite, shown as the main window shows it. Every box is recorded; questions are answered
// with boxes.answer.
class ConfigFormTest : public TamorModuleTest
{
protected:
    void SetUp() override
    {
        TamorModuleTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        cfg = suite->open(QStringLiteral("CFG"));
        module = createModule();
        dtmTamor = module.get();
        mastCfg = std::make_unique<TdtmMastCfg>();
        mastCfg->AfterConstruction();
    }

    void TearDown() override
    {
        form.reset();
        dtmTamor = nullptr;
        mastCfg.reset();
        module.reset();
        cfg.reset();
        TamorModuleTest::TearDown();
    }

    // Opens the form (again) as the main window does; the past-due switch's calls are noted.
    TfrmTamorConfig &openForm()
    {
        form.reset();
        if (!mastCfg->tblCFGUNIT->isActive())
            mastCfg->tblCFGUNIT->open();
        form = constructForm<TfrmTamorConfig>(*module, mastCfg->tblCFGUNIT);
        form->setPastDueEntry([this](bool visible) { pastDueShown << visible; });
        form->show();
        QApplication::setActiveWindow(form.get());
        return *form;
    }

    void insert(SqlConnection &connection, const QString &table, const QStringList &columns, const QVariantList &values)
    {
        QStringList marks;
        for (int i = 0; i <= columns.size(); ++i)
            marks << QStringLiteral("?");
        run(connection,
            QStringLiteral("INSERT INTO %1 (uniquekey, %2) VALUES (%3)")
                .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
            QVariantList{NewUniqueKey()} + values);
    }
    QStringList column(SqlConnection &connection, const QString &sql, const QVariantList &values = {})
    {
        QStringList texts;
        QSqlQuery query = run(connection, sql, values);
        while (query.next()) {
            QStringList row;
            for (int i = 0; i < query.record().count(); ++i)
                row << (query.value(i).isNull() ? QStringLiteral("<null>") : query.value(i).toString().trimmed());
            texts << row.join(QLatin1Char('|'));
        }
        return texts;
    }

    static void click(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton); }
    // A check box is clicked on its box.
    static void tick(QWidget *box)
    {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
    }
    // The grid column under the title.
    static int titled(const DbGrid *grid, const QString &title)
    {
        for (int column = 0; column < grid->model()->columnCount(); ++column) {
            if (!grid->isColumnHidden(column) && grid->model()->headerData(column, Qt::Horizontal).toString() == title)
                return column;
        }
        ADD_FAILURE() << "no column " << title.toStdString() << " in " << grid->objectName().toStdString();
        return -1;
    }
    // Clicks (or double-clicks) the grid's row that shows the text under the title.
    static void clickRow(DbGrid *grid, const QString &title, const QString &text, bool twice = false)
    {
        const int column = titled(grid, title);
        for (int row = 0; column >= 0 && row < grid->model()->rowCount(); ++row) {
            const QModelIndex cell = grid->model()->index(row, column);
            if (cell.data().toString().trimmed() != text)
                continue;
            grid->scrollTo(cell);
            const QPoint at = grid->visualRect(cell).center();
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
            if (twice)
                QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
            return;
        }
        ADD_FAILURE() << "no row shows " << text.toStdString() << " in " << grid->objectName().toStdString();
    }
    // The F key of a page, as the Options menu has it.
    void showPage(int page)
    {
        // The window that a modal dialog left stays the active one, as on a desktop.
        QApplication::setActiveWindow(form.get());
        QTest::keyClick(form->focusWidget() ? form->focusWidget() : form.get(), Qt::Key(Qt::Key_F1 + page));
        ASSERT_EQ(form->pcTabs->currentIndex(), page) << boxes.shown.join(QLatin1Char('\n')).toStdString();
    }

    // Record-view dialog steps.
    static void pressOk(RecordViewDialog *dialog)
    {
        click(dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttons"))->button(QDialogButtonBox::Ok));
    }
    static void pressCancel(RecordViewDialog *dialog)
    {
        click(dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttons"))->button(QDialogButtonBox::Cancel));
    }

    std::unique_ptr<SqlConnection> cfg;
    std::unique_ptr<TdtmTamor> module;
    std::unique_ptr<TdtmMastCfg> mastCfg;
    std::unique_ptr<TfrmTamorConfig> form;
    MessageBoxRecorder boxes;
    QList<bool> pastDueShown;
};
