#include "platform/dataset/Currency.h"
#include "platform/dataset/DataType.h"
#include "platform/sql/SqlConnection.h"
#include "suite/DemoEmpMastSamples.h"
#include "suite/DemoReferenceSamples.h"
#include "suite/DemoSuite.h"
#include "suite/DemoTamorSamples.h"
#include "suite/DemoTemplateWording.h"
#include "support/DatabaseTest.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlField>
#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

// The demo suite's employees and court-process records: consistent with each other and with
// the module's code tables, the same on every run, and made once per suite.
class DemoTamorSamplesTest : public DatabaseTest
{
protected:
    static constexpr DemoTamorVolume volume{400, 60, 20};

    QString postgresConnection() const
    {
        if (!isPostgres())
            return QString();
        return ownerServerConnectionString();
    }

    QList<DemoSampleStep> steps() const
    {
        return {{QStringLiteral("Employee master"), fillDemoEmployees},
                {QStringLiteral("Court-process records"), [](DemoSuite &suite) { fillDemoTamor(suite, volume); }}};
    }

    std::unique_ptr<DemoSuite> makeSuite()
    {
        auto suite = std::make_unique<DemoSuite>(dataFolder() + QStringLiteral("/demo"), postgresConnection());
        suite->create(steps());
        tamor = suite->open(QStringLiteral("TAMOR"));
        return suite;
    }

    int count(const QString &sql) { return scalar(*tamor, sql).toInt(); }

    QStringList column(const QString &sql)
    {
        QStringList values;
        QSqlQuery query = run(*tamor, sql);
        while (query.next())
            values << query.value(0).toString();
        return values;
    }

    // Every generated row in a fixed order, as text.
    QStringList fingerprint()
    {
        QStringList rows;
        for (
            const char *sql :
            {"SELECT receiptno, category, status, servicecost, depositreceipt, attorneyid, clerk FROM receipts ORDER BY receiptno",
             "SELECT uniquekey, name, svctype, servedby, svcdate FROM subjects ORDER BY uniquekey",
             "SELECT levyno, judgementamount, status FROM levy ORDER BY levyno",
             "SELECT uniquekey, amount FROM levyint ORDER BY uniquekey"}) {
            QSqlQuery query = run(*tamor, QString::fromLatin1(sql));
            while (query.next()) {
                QStringList values;
                for (int k = 0; k < query.record().count(); ++k)
                    values << query.value(k).toString();
                rows << values.join(QLatin1Char('|'));
            }
        }
        return rows;
    }

    // The demo's own step that brings an older suite's court-process records to the program's rules.
    static QList<DemoSampleStep> upgradeSteps()
    {
        QList<DemoSampleStep> found;
        for (const DemoSampleStep &step : demoSampleSteps()) {
            if (step.name == QLatin1String("levy interest and writ judgements by the program's rules"))
                found << step;
        }
        return found;
    }

    static Currency amount(const QVariant &value)
    {
        return value.isNull() ? Currency() : DataValues::coerce(value, DataType::Currency).value<Currency>();
    }

    // Every interest row's amount and every writ's judgement text, by row key.
    QStringList interestAndJudgements()
    {
        QStringList rows;
        for (QSqlQuery row = run(*tamor, QStringLiteral("SELECT uniquekey, amount FROM levyint ORDER BY uniquekey"));
             row.next();)
            rows << QStringLiteral("levyint|%1|%2")
                        .arg(row.value(0).toString(),
                             row.value(1).isNull() ? QStringLiteral("NULL") : amount(row.value(1)).toString(2));
        for (QSqlQuery row = run(*tamor, QStringLiteral("SELECT uniquekey, judgement FROM dockets ORDER BY uniquekey"));
             row.next();)
            rows << QStringLiteral("dockets|%1|%2").arg(row.value(0).toString(), row.value(1).toString());
        return rows;
    }

    std::unique_ptr<SqlConnection> tamor;
};

TEST_P(DemoTamorSamplesTest, RecordsAreConsistentWithEachOtherAndTheCodeTables)
{
    auto suite = makeSuite();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM receipts")), volume.documents);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM dockets")), volume.executions);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM attorneys")), volume.agents);
    EXPECT_EQ(count(QStringLiteral("SELECT count(DISTINCT category) FROM receipts")), 5);
    for (const char *status : {"SERVED", "NOT SERVED", "NON-EXECUTED", "EXPIRED"})
        EXPECT_GT(count(QStringLiteral("SELECT count(*) FROM receipts WHERE status = '%1'").arg(QLatin1String(status))),
                  0)
            << status;
    EXPECT_GT(count(QStringLiteral("SELECT count(*) FROM receiptfee")), 0);
    EXPECT_GT(count(QStringLiteral("SELECT count(*) FROM receipts WHERE refund > 0")), 0);
    for (const char *table : {"levyexp", "levydep", "levypay", "levyint"})
        EXPECT_GT(count(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))), 0) << table;

    // Each query counts rows that break a rule.
    const QStringList broken = {
        // one to three subjects to serve per document
        QStringLiteral(
            "SELECT count(*) FROM receipts r WHERE (SELECT count(*) FROM subjects s WHERE s.receiptno = r.receiptno AND s.role = 'R') NOT BETWEEN 1 AND 3"),
        // a served paper's subjects all have a service type of SVCTYPES
        QStringLiteral(
            "SELECT count(*) FROM receipts r JOIN subjects s ON s.receiptno = r.receiptno WHERE r.status = 'SERVED' AND (s.svctype IS NULL OR s.svcdate IS NULL OR s.servedby IS NULL)"),
        QStringLiteral(
            "SELECT count(*) FROM subjects s WHERE s.svctype IS NOT NULL AND NOT EXISTS (SELECT 1 FROM svctypes v WHERE v.code = s.svctype)"),
        // documents: process type of their own category, status of code R, agents that exist
        QStringLiteral(
            "SELECT count(*) FROM receipts r WHERE NOT EXISTS (SELECT 1 FROM tamorprocesstypes p WHERE p.uniquekey = r.processtypefkey AND p.categorycode = r.category)"),
        QStringLiteral(
            "SELECT count(*) FROM receipts r WHERE NOT EXISTS (SELECT 1 FROM statustypes t WHERE t.code = 'R' AND t.name = r.status)"),
        QStringLiteral(
            "SELECT count(*) FROM receipts r WHERE r.attorneyid <> '' AND NOT EXISTS (SELECT 1 FROM attorneys a WHERE a.attorneyid = r.attorneyid)"),
        QStringLiteral(
            "SELECT count(*) FROM dockets d WHERE d.attorneyid <> '' AND NOT EXISTS (SELECT 1 FROM attorneys a WHERE a.attorneyid = d.attorneyid)"),
        QStringLiteral(
            "SELECT count(*) FROM receipts r WHERE NOT EXISTS (SELECT 1 FROM tamorlookup l WHERE l.code = 'C' AND l.name = r.courtname)"),
        QStringLiteral(
            "SELECT count(*) FROM receiptfee f WHERE NOT EXISTS (SELECT 1 FROM receipts r WHERE r.receiptno = f.receiptno AND r.category = 'CLD')"),
        // executions, levies, debtors and the levies' detail rows
        QStringLiteral(
            "SELECT count(*) FROM dockets d WHERE NOT EXISTS (SELECT 1 FROM levy l WHERE l.receiptno = d.receiptno)"),
        QStringLiteral(
            "SELECT count(*) FROM dockets d WHERE NOT EXISTS (SELECT 1 FROM statustypes t WHERE t.code = 'E' AND t.name = d.status)"),
        QStringLiteral(
            "SELECT count(*) FROM levy l WHERE NOT EXISTS (SELECT 1 FROM dockets d WHERE d.receiptno = l.receiptno)"),
        QStringLiteral(
            "SELECT count(*) FROM levy l WHERE NOT EXISTS (SELECT 1 FROM subjects s WHERE s.levyno = l.levyno AND s.role = 'D' AND s.receiptno = l.receiptno)"),
        QStringLiteral(
            "SELECT count(*) FROM subjects s WHERE s.role = 'D' AND NOT EXISTS (SELECT 1 FROM levy l WHERE l.levyno = s.levyno)"),
        // a writ's debtors are distinct persons or businesses (the writs list shows a row per debtor)
        QStringLiteral(
            "SELECT count(*) FROM (SELECT receiptno, name FROM subjects WHERE role = 'D' GROUP BY receiptno, name HAVING count(*) > 1) twice"),
        QStringLiteral(
            "SELECT count(*) FROM subjects s WHERE s.role = 'R' AND (s.levyno IS NOT NULL OR NOT EXISTS (SELECT 1 FROM receipts r WHERE r.receiptno = s.receiptno))"),
        QStringLiteral(
            "SELECT count(*) FROM levyexp x WHERE NOT EXISTS (SELECT 1 FROM levy l WHERE l.levyno = x.levyno) OR NOT EXISTS (SELECT 1 FROM tamorlookup t WHERE t.code = '2' AND t.name = x.type)"),
        QStringLiteral(
            "SELECT count(*) FROM levydep x WHERE NOT EXISTS (SELECT 1 FROM levy l WHERE l.levyno = x.levyno)"),
        QStringLiteral(
            "SELECT count(*) FROM levypay x WHERE NOT EXISTS (SELECT 1 FROM levy l WHERE l.levyno = x.levyno)"),
        QStringLiteral(
            "SELECT count(*) FROM levyint x WHERE NOT EXISTS (SELECT 1 FROM levy l WHERE l.levyno = x.levyno) OR x.dateto < x.datefrom"),
        // a satisfied levy is paid in full
        QStringLiteral(
            "SELECT count(*) FROM levy l WHERE l.status = 'SATISFIED' AND abs(l.judgementamount - (SELECT sum(p.amount) FROM levypay p WHERE p.levyno = l.levyno)) > 0.005"),
        // employee numbers are employees of EMPMAST
        QStringLiteral(
            "SELECT count(*) FROM receipts r WHERE NOT EXISTS (SELECT 1 FROM empmast.empmast e WHERE e.perno = r.clerk)"),
        QStringLiteral(
            "SELECT count(*) FROM subjects s WHERE (s.servedby IS NOT NULL AND NOT EXISTS (SELECT 1 FROM empmast.empmast e WHERE e.perno = s.servedby))"
            " OR (s.assignedto IS NOT NULL AND NOT EXISTS (SELECT 1 FROM empmast.empmast e WHERE e.perno = s.assignedto))"),
        QStringLiteral(
            "SELECT count(*) FROM levy l WHERE NOT EXISTS (SELECT 1 FROM empmast.empmast e WHERE e.perno = l.leviedby AND e.isapparatus = 0)"
            " OR NOT EXISTS (SELECT 1 FROM empmast.empmast e WHERE e.perno = l.clerk)"
            " OR NOT EXISTS (SELECT 1 FROM empmast.empmast e WHERE e.perno = l.assignedto)"),
        QStringLiteral(
            "SELECT count(*) FROM dockets d WHERE d.servedby <> '' AND NOT EXISTS (SELECT 1 FROM empmast.empmast e WHERE e.perno = d.servedby)"),
        // a writ carries one kind of fee
        QStringLiteral("SELECT count(*) FROM dockets WHERE (docketfee > 0) = (certificationfee > 0)"),
        // a served child-support paper has the texts its five returns print
        QStringLiteral(
            "SELECT count(*) FROM receipts r JOIN subjects s ON s.receiptno = r.receiptno WHERE r.category = 'CLD'"
            " AND r.status = 'SERVED' AND (s.printsuppinfo = 0 OR s.purge IS NULL OR s.confine IS NULL"
            " OR s.enforceable IS NULL OR s.feesearned IS NULL OR s.other IS NULL)"),
    };
    for (const QString &sql : broken)
        EXPECT_EQ(count(sql), 0) << sql.toStdString();
    // Every levy stores one of the demo levy types by its ChoiceID.
    QStringList choiceIds;
    for (const DemoChoice &type : DemoLevyTypes())
        choiceIds << QLatin1Char('\'') + type.choiceId + QLatin1Char('\'');
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM levy WHERE levytype IS NULL OR levytype NOT IN (%1)")
                        .arg(choiceIds.join(QStringLiteral(", ")))),
              0);

    // The units the look-ups offer are the units of the demo deputies and clerks.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM empmast.empmast e WHERE e.hide = 0 AND e.isapparatus = 0"
                                   " AND e.unit IN (SELECT name FROM tamorlookup WHERE code = 'U')")),
              8);

    // Numbers: document and execution numbers with the category or EXEC, levy numbers from
    // their execution's year and serial, receipt numbers unique and below the counter.
    const QRegularExpression documentNo(QStringLiteral("^HCSO\\d\\dTMR\\d{6}(CLD|CRI|DVI|ENF|NON|EXEC)$"));
    QSet<QString> serials;
    for (const QString &number :
         column(QStringLiteral("SELECT receiptno FROM receipts UNION ALL SELECT receiptno FROM dockets"))) {
        EXPECT_TRUE(documentNo.match(number).hasMatch()) << number.toStdString();
        serials << number.left(15);
    }
    EXPECT_EQ(serials.size(), volume.documents + volume.executions);
    const QString levyStem = QStringLiteral(
        "substr(receiptno, length(receiptno) - 14, 2) || '-' || substr(receiptno, length(receiptno) - 9, 6)");
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM levy WHERE levyno <> %1 || '-1' AND levyno <> %1 || '-2'")
                        .arg(levyStem)),
              0);
    const QStringList receipts = column(QStringLiteral(
        "SELECT depositreceipt FROM receipts WHERE depositreceipt LIKE '%-D' UNION ALL SELECT refundreceipt FROM receipts WHERE refundreceipt <> ''"
        " UNION ALL SELECT feereceipt FROM dockets UNION ALL SELECT depositreceipt FROM levy"
        " UNION ALL SELECT receiptno FROM levydep UNION ALL SELECT receiptno FROM levypay"));
    const int counter = count(QStringLiteral("SELECT nextno FROM nextno WHERE type = 'RECEIPT'"));
    const QRegularExpression receiptNo(QStringLiteral("^(\\d+)-\\d\\d-[DREALP]$"));
    QSet<int> used;
    for (const QString &number : receipts) {
        const QRegularExpressionMatch match = receiptNo.match(number);
        ASSERT_TRUE(match.hasMatch()) << number.toStdString();
        used << match.captured(1).toInt();
        EXPECT_LT(match.captured(1).toInt(), counter) << number.toStdString();
    }
    EXPECT_EQ(used.size(), receipts.size());
    EXPECT_EQ(count(QStringLiteral("SELECT nextno FROM nextno WHERE type = 'ATTORNEY'")), volume.agents + 1);
}

// New papers this year are numbered after the demo's papers of this year, so they never collide.
TEST_P(DemoTamorSamplesTest, ServerNumbersStartAfterTheDemoNumbersOfThisYear)
{
    auto suite = makeSuite();
    const QString prefix = QStringLiteral("HCSO%1TMR").arg(QDate::currentDate().year() % 100, 2, 10, QLatin1Char('0'));
    int highest = 0;
    for (const char *sql : {"SELECT receiptno FROM receipts", "SELECT receiptno FROM dockets"}) {
        for (const QString &number : column(QString::fromLatin1(sql))) {
            if (number.startsWith(prefix))
                highest = std::max(highest, number.mid(prefix.size(), 6).toInt());
        }
    }
    std::unique_ptr<SqlConnection> cfg = suite->open(QStringLiteral("CFG"));
    QSqlQuery query(cfg->database());
    ASSERT_TRUE(query.exec(QStringLiteral(
        "SELECT lastnumber, numberyear FROM cfgnextnumber WHERE type = 'TMR' AND agency = 'HCSO' AND serverkey = 'DEMO'")));
    if (highest == 0) {
        EXPECT_FALSE(query.next()) << "no demo paper this year: the server starts at 1";
        return;
    }
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toInt(), highest);
    EXPECT_EQ(query.value(1).toInt(), QDate::currentDate().year() % 100);
}

TEST_P(DemoTamorSamplesTest, SameDataEveryRunAndMadeOncePerSuite)
{
    auto suite = makeSuite();
    const QStringList first = fingerprint();
    ASSERT_FALSE(first.isEmpty());

    // A reused suite runs no step again; the generator leaves a filled database alone.
    DemoSuite(suite->folder(), postgresConnection()).create(steps());
    fillDemoTamor(*suite, volume);
    fillDemoEmployees(*suite);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM receipts")), volume.documents);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM empmast.empmast")), 12);
    EXPECT_EQ(fingerprint(), first);

    // Made again from an empty module database, the rows are the same.
    for (const char *table : {"receipts", "subjects", "receiptfee", "dockets", "levy", "levyexp", "levydep", "levypay",
                              "levyint", "attorneys", "tamorlookup"})
        run(*tamor, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    fillDemoTamor(*suite, volume);
    EXPECT_EQ(fingerprint(), first);
}

// The wording step fills the TEMPLATES columns still empty, in a new suite and in an older one,
// and keeps what a clerk has typed.
TEST_P(DemoTamorSamplesTest, TheSheriffCountyAndWordingFillOnlyTheEmptyColumns)
{
    auto suite = makeSuite();
    run(*tamor, QStringLiteral("UPDATE templates SET sheriff = 'JANE ROE', salenotice = '', levynotice = NULL"));
    fillDemoTemplateWording(*suite);
    fillDemoTemplateWording(*suite);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM templates")), 1);
    for (const auto &[column, text] : demoTemplateWording()) {
        SCOPED_TRACE(column.toStdString());
        EXPECT_FALSE(text.trimmed().isEmpty());
        const QStringList stored = this->column(QStringLiteral("SELECT %1 FROM templates").arg(column));
        EXPECT_EQ(stored, QStringList(column == QLatin1String("sheriff") ? QStringLiteral("JANE ROE") : text));
    }
    // Every wording column of the row gets a text.
    QSqlQuery row = run(*tamor, QStringLiteral("SELECT * FROM templates"));
    ASSERT_TRUE(row.next());
    for (int k = 0; k < row.record().count(); ++k) {
        if (row.record().field(k).metaType().id() == QMetaType::QString) {
            EXPECT_FALSE(row.value(k).toString().trimmed().isEmpty()) << row.record().fieldName(k).toStdString();
        }
    }
}

// An older demo suite is brought to the rules: its writs keep one kind of fee, and the
// child-support returns get their service types with wording, added once.
TEST_P(DemoTamorSamplesTest, AnOlderSuiteGetsOneFeePerWritAndTheChildSupportServiceTypes)
{
    auto suite = makeSuite();
    run(*tamor, QStringLiteral("UPDATE dockets SET docketfee = 20, certificationfee = 10"));
    run(*tamor, QStringLiteral("UPDATE svctypes SET rtnsvcwording = 'AS WORDED HERE' WHERE code = 'IN'"));
    fillDemoTamor(*suite, volume);
    fillDemoChildSupportServiceTypes(*suite);
    fillDemoChildSupportServiceTypes(*suite);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM dockets WHERE (docketfee > 0) = (certificationfee > 0)")), 0);
    EXPECT_EQ(column(QStringLiteral("SELECT type FROM svctypes WHERE category = 'CHILD SUPPORT' AND rtnsvcwording <> ''"
                                    " ORDER BY type")),
              QStringList({"CONFINEMENT", "ENFORCEABLE", "FEES EARNED", "OTHER", "PURGE"}));
    EXPECT_EQ(count(QStringLiteral("SELECT count(DISTINCT code) FROM svctypes")),
              count(QStringLiteral("SELECT count(*) FROM svctypes")));
    EXPECT_EQ(column(QStringLiteral("SELECT rtnsvcwording FROM svctypes WHERE code = 'IN'")),
              QStringList({"AS WORDED HERE"}));
}

// A writ's judgement text states the judgement amount of its levy (the first, where it has more).
TEST_P(DemoTamorSamplesTest, EachWritsJudgementTextStatesItsLevysJudgementAmount)
{
    auto suite = makeSuite();
    const QRegularExpression wording(
        QStringLiteral("^FINAL JUDGMENT IN THE AMOUNT OF (\\$\\d{1,3}(,\\d{3})*\\.\\d\\d)$"));
    int writs = 0;
    for (QSqlQuery writ =
             run(*tamor, QStringLiteral("SELECT d.receiptno, d.judgement, l.judgementamount FROM dockets d "
                                        "JOIN levy l ON l.levyno = (SELECT min(f.levyno) FROM levy f "
                                        "WHERE f.receiptno = d.receiptno) ORDER BY d.receiptno"));
         writ.next();) {
        ++writs;
        SCOPED_TRACE(writ.value(0).toString().toStdString());
        const QRegularExpressionMatch match = wording.match(writ.value(1).toString());
        ASSERT_TRUE(match.hasMatch()) << writ.value(1).toString().toStdString();
        EXPECT_EQ(Currency::fromString(match.captured(1)).toString(), amount(writ.value(2)).toString());
    }
    EXPECT_EQ(writs, volume.executions);
}

// A suite made by an older generator, whose interest amounts and judgement texts disagree with
// the program's rules, is brought to them when the generator runs on it again: once, on exactly
// the rows that differ; a judgement text of other wording stays as a clerk typed it.
TEST_P(DemoTamorSamplesTest, AnOlderSuiteIsBroughtToTheProgramsRulesOnce)
{
    auto suite = makeSuite();
    const QStringList generated = interestAndJudgements();
    ASSERT_EQ(upgradeSteps().size(), 1) << "the demo has no step that upgrades an older suite";

    // What an older generator left: other interest amounts (one of them empty) and judgement
    // texts of other amounts; one text in a clerk's own wording.
    const int interestRows = count(QStringLiteral("SELECT count(*) FROM levyint"));
    run(*tamor, QStringLiteral("UPDATE levyint SET amount = amount + 2.01 WHERE uniquekey < 'M'"));
    run(*tamor,
        QStringLiteral("UPDATE levyint SET amount = NULL WHERE uniquekey = (SELECT max(uniquekey) FROM levyint)"));
    const int staleInterest = count(QStringLiteral("SELECT count(*) FROM levyint WHERE uniquekey < 'M'")) + 1;
    ASSERT_GT(staleInterest, 10);
    ASSERT_LT(staleInterest, interestRows);
    run(*tamor, QStringLiteral("UPDATE dockets SET judgement = 'FINAL JUDGMENT IN THE AMOUNT OF $10005.00' "
                               "WHERE receiptno < 'HCSO26'"));
    const QString clerksWording = QStringLiteral("FINAL JUDGMENT IN THE AMOUNT OF $1.00 PLUS COSTS");
    run(*tamor,
        QStringLiteral("UPDATE dockets SET judgement = ? WHERE receiptno = (SELECT min(receiptno) FROM dockets)"),
        {clerksWording});
    const int staleTexts = count(QStringLiteral("SELECT count(*) FROM dockets WHERE receiptno < 'HCSO26'")) - 1;
    ASSERT_GT(staleTexts, 10);

    // The generator runs again, as scripts/run runs it at every start.
    DemoSuite again(suite->folder(), postgresConnection());
    again.create(steps() + upgradeSteps());
    EXPECT_TRUE(again.summary().contains(
        QStringLiteral("Court-process records brought to the program's rules: %1 interest amounts, %2 judgement texts")
            .arg(staleInterest)
            .arg(staleTexts)))
        << again.summary().join(QLatin1Char('\n')).toStdString();
    QStringList expected = generated;
    const QString firstWrit = column(QStringLiteral("SELECT uniquekey FROM dockets ORDER BY receiptno")).first();
    for (QString &row : expected) {
        if (row.startsWith(QStringLiteral("dockets|") + firstWrit + QLatin1Char('|')))
            row = QStringLiteral("dockets|%1|%2").arg(firstWrit, clerksWording);
    }
    EXPECT_EQ(interestAndJudgements(), expected);

    // Once done, nothing is left to change.
    DemoSuite third(suite->folder(), postgresConnection());
    third.create(steps() + upgradeSteps());
    upgradeSteps().first().run(third);
    EXPECT_EQ(third.summary().filter(QStringLiteral("brought to the program's rules")), QStringList());
    EXPECT_EQ(interestAndJudgements(), expected);
}

TAMORIX_BOTH_ENGINES(DemoTamorSamplesTest);
