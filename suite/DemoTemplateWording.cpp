/*
 * Supplies the demo agency's wording for the court-process module's templates row and its
 * child-support service types, and writes both into the TAMOR database without replacing what is
 * already there. The two list functions build their lists once, as function-local statics, and
 * hand out references to them. Each fill function opens a TAMOR connection through the suite and
 * runs one statement per list entry. The template fill sets only columns that are null or empty,
 * and the service-type fill inserts only types the suite lacks, so both can run again on a suite
 * that already holds the data. A failed statement throws EDatabaseError and ends the loop; no
 * transaction is opened here.
 */
#include "suite/DemoTemplateWording.h"

#include "platform/sql/SqlConnection.h"
#include "platform/system/Exceptions.h"
#include "suite/DemoSuite.h"

#include <QSqlError>
#include <QSqlQuery>

// The list is built on the first call and lives for the rest of the program, and callers get a
// reference to it. Each first element is a column of the templates table. fillDemoTemplateWording
// splices that name into SQL text, so it must stay a plain column identifier.
const QList<std::pair<QString, QString>> &demoTemplateWording()
{
    // Bracketed tokens such as [SUBJECT] or [CASENO] are stored as written and left for the
    // reports to merge. The two rich-text entries double their backslashes in C++, so the database
    // holds \par and \b. Because rich text consumes the one space after a control word, "\b0"
    // followed by two spaces prints a single space after the bold date. The due-diligence
    // checklist uses real newlines.
    static const QList<std::pair<QString, QString>> wording{
        {QStringLiteral("sheriff"), QStringLiteral("Daniel R. Whitfield")},
        {QStringLiteral("county"), QStringLiteral("Harlow")},

        // Deputy worksheet footers, printed as stored.
        {QStringLiteral("dvistandard"),
         QStringLiteral("Serve the respondent in person only. Hand over the petition and the injunction, tell the "
                        "respondent the date of the hearing, and warn that any violation may lead to arrest.")},
        {QStringLiteral("exclusive"),
         QStringLiteral(
             "EXCLUSIVE USE OF RESIDENCE: the petitioner has exclusive use of the shared residence. Stand by "
             "while the respondent collects clothing and personal items, then see the respondent off the "
             "premises.")},
        {QStringLiteral("fireuse"),
         QStringLiteral("FIREARMS: the respondent may not use or possess a firearm or ammunition while the injunction "
                        "is in force.")},
        {QStringLiteral("cldincounty"),
         QStringLiteral("Serve the respondent in person in this county. If the respondent pays the purge amount, take "
                        "cash, money order or cashier's check only and issue a receipt; otherwise take the respondent "
                        "into custody and deliver him or her to the county jail.")},
        {QStringLiteral("cldoutcounty"),
         QStringLiteral(
             "The respondent lives outside this county: forward the writ with the service fee to the sheriff "
             "of the county of residence and note the date it was forwarded.")},
        {QStringLiteral("cldinstructions"),
         QStringLiteral("Confirm the respondent's identity before service. Purge payments: cash, money order or "
                        "cashier's check only.")},
        {QStringLiteral("childcustody"),
         QStringLiteral("CHILD CUSTODY: deliver the child or children named in the order to the person the court "
                        "awards custody. Do not force entry without a court order; the requesting party should be "
                        "present. Notify the shift supervisor before service.")},
        {QStringLiteral("possession"),
         QStringLiteral("WRIT OF POSSESSION: post the writ in a conspicuous place on the premises. After 24 hours put "
                        "the plaintiff in possession; the plaintiff or an agent and a locksmith should be present.")},
        {QStringLiteral("mortgage"),
         QStringLiteral("MORTGAGE FORECLOSURE: serve every defendant named. For an unknown tenant serve any adult "
                        "occupant and note the name given.")},
        {QStringLiteral("replevin"),
         QStringLiteral("WRIT OF REPLEVIN: take the property described in the writ and deliver it to the plaintiff or "
                        "an agent. Photograph the property and its condition before it is moved.")},
        {QStringLiteral("duediligence"), QStringLiteral("DUE DILIGENCE CHECKLIST:\n"
                                                        "___ Residence visited at different times of day\n"
                                                        "___ Neighbors and landlord asked\n"
                                                        "___ Employer contacted\n"
                                                        "___ Jail, utility and post office records checked\n"
                                                        "___ Name index searched for a newer address")},

        // Worksheet footers merged with the paper's values.
        {QStringLiteral("firesurr"),
         QStringLiteral("SURRENDER OF FIREARMS: [SUBJECT] must surrender all firearms and ammunition to [FIREARMSTO]. "
                        "List every item taken on the property receipt.")},
        {QStringLiteral("custody"),
         QStringLiteral("TEMPORARY CUSTODY: the court awards temporary custody of the minor child or children to "
                        "[CHILDRENTO]. Assist with the exchange when it can be done safely.")},

        // Return of service of a document.
        {QStringLiteral("rtnexclusive"),
         QStringLiteral("Placed the petitioner in exclusive use of the shared residence and saw [SUBJECT] leave the "
                        "premises.")},
        {QStringLiteral("rtnfireuse"),
         QStringLiteral("Advised [SUBJECT] that the injunction forbids the use or possession of any firearm or "
                        "ammunition.")},
        {QStringLiteral("rtnfiresurr"),
         QStringLiteral("Took into custody the firearms and ammunition surrendered by [SUBJECT] and delivered them to "
                        "[FIREARMSTO].")},
        {QStringLiteral("rtncustody"),
         QStringLiteral("Delivered temporary custody of the minor child or children to [CHILDRENTO] as the injunction "
                        "directs.")},
        {QStringLiteral("combowording"),
         QStringLiteral("Received this [TYPEPROCESS] on [RECEIVEDATE][RECEIVETIME] in case number [CASENO], "
                        "[PLAINTIFF] v. [DEFENDANT], and served it on [SUBJECT] in [COUNTY] County as marked below:")},

        // Writs of execution and their levies.
        {QStringLiteral("execrtndescription"),
         QStringLiteral("Received this Writ of Execution on [RECEIVEDATE][RECEIVETIME], issued out of the [COURTNAME] "
                        "on [WRITDATE] in case number [CASENO], [PLAINTIFF] v. [DEFENDANT], and executed it in "
                        "[COUNTY] County as follows:")},
        {QStringLiteral("levyrtndescription"),
         QStringLiteral("On [LEVYDATE][LEVYTIME] I levied under this writ, in favor of [PLAINTIFF], upon the following "
                        "described property of [DEFENDANT]: [PROPERTY]")},
        {QStringLiteral("salertndescription"),
         QStringLiteral("After advertising the sale as the law requires, I sold the property levied upon under this "
                        "writ at public sale on [SALEDATE][SALETIME], at [SALELOCATION], to the highest bidder for "
                        "cash.")},
        {QStringLiteral("salenotice"),
         QStringLiteral("NOTICE IS HEREBY GIVEN that under a Writ of Execution issued out of the [COURTNAME] on "
                        "[WRITDATE] in case number [CASENO], in favor of [PLAINTIFF] against [DEFENDANT], I have "
                        "levied upon all the right, title and interest of the defendant in and to the following "
                        "described property:\n\n[PROPERTY]\n\nand on [SALEDATE][SALETIME], at [SALELOCATION], I will "
                        "offer it for sale to the highest bidder for cash in hand, subject to all prior liens and "
                        "encumbrances, to satisfy the writ and costs.")},
        // The notice and the release print as rich text: the codes as a clerk types them.
        {QStringLiteral("levynotice"),
         QStringLiteral("TO [DEFENDANT] AND ALL OTHERS WHOM IT MAY CONCERN:\\par\\par "
                        "Notice is hereby given that by virtue of a Writ of Execution issued out of the [COURTNAME] in "
                        "case number [CASENO], in favor of [PLAINTIFF], the Sheriff of [COUNTY] County did on "
                        "\\b [LEVYDATE]\\b0  levy upon all the right, title and interest of the defendant in and to "
                        "the following described property:")},
        {QStringLiteral("levyrelease"),
         QStringLiteral("TO [DEFENDANT] AND ALL OTHERS WHOM IT MAY CONCERN:\\par\\par "
                        "The levy made by the Sheriff of [COUNTY] County on \\b [LEVYDATE]\\b0  under the Writ of "
                        "Execution issued out of the [COURTNAME] in case number [CASENO], in favor of [PLAINTIFF], "
                        "is hereby released as to the following described property:")},
    };
    return wording;
}

// Each column gets its own UPDATE with no row filter. Every templates row whose column is still
// empty receives the text, which is the one template row the module keeps.
void fillDemoTemplateWording(DemoSuite &suite)
{
    // The connection is owned here and is released when the function returns or throws.
    const std::unique_ptr<SqlConnection> tamor = suite.open(QStringLiteral("TAMOR"));
    for (const auto &[column, text] : demoTemplateWording()) {
        // A new query is prepared for each column because the statement text changes with the
        // column name.
        QSqlQuery query(tamor->database());
        // A column name cannot be a bound parameter, so it is spliced in with arg, which fills all
        // three %1 places. Only the text itself is bound. A NULL column and an empty-string column
        // are both treated as unset, and a column holding typed wording matches neither condition
        // and keeps that wording.
        query.prepare(QStringLiteral("UPDATE templates SET %1 = ? WHERE %1 IS NULL OR %1 = ''").arg(column));
        query.addBindValue(text);
        if (!query.exec())
            throw EDatabaseError(query.lastError().text());
    }
}

// Each entry gives key, code, type and wording in the struct's field order. Keys and codes are
// fixed strings, so every suite that lacks a type receives the same values.
const QList<DemoServiceType> &demoChildSupportServiceTypes()
{
    static const QList<DemoServiceType> types{
        {QStringLiteral("DEMOSVCTYPECLDPURGE001"), QStringLiteral("PG"), QStringLiteral("PURGE"),
         QStringLiteral("by delivering a true copy of the order setting the purge amount to the within named [SUBJECT] "
                        "in person and informing [SUBJECT] of its contents")},
        {QStringLiteral("DEMOSVCTYPECLDCONFIN01"), QStringLiteral("CF"), QStringLiteral("CONFINEMENT"),
         QStringLiteral("by taking the within named [SUBJECT] into custody and delivering [SUBJECT] to the county "
                        "detention facility as the order of confinement directs")},
        {QStringLiteral("DEMOSVCTYPECLDENFORC01"), QStringLiteral("EF"), QStringLiteral("ENFORCEABLE"),
         QStringLiteral("by delivering a true copy of the enforceable order of support to the within named [SUBJECT] "
                        "in person")},
        {QStringLiteral("DEMOSVCTYPECLDFEES0001"), QStringLiteral("FE"), QStringLiteral("FEES EARNED"),
         QStringLiteral("by serving the within named [SUBJECT] as the writ directs, the fees earned being shown "
                        "below")},
        {QStringLiteral("DEMOSVCTYPECLDOTHER001"), QStringLiteral("OT"), QStringLiteral("OTHER"),
         QStringLiteral("by delivering a true copy of the within process to the within named [SUBJECT] in person")},
    };
    return types;
}

// Each of the five types is checked and inserted separately. A suite that has some of them gains
// only the missing ones.
void fillDemoChildSupportServiceTypes(DemoSuite &suite)
{
    const std::unique_ptr<SqlConnection> tamor = suite.open(QStringLiteral("TAMOR"));
    for (const DemoServiceType &type : demoChildSupportServiceTypes()) {
        QSqlQuery query(tamor->database());
        // INSERT ... SELECT ... WHERE NOT EXISTS makes the insert conditional within one
        // statement, adding zero rows or one. The test matches on category and type, not on
        // uniquekey. A CHILD SUPPORT PURGE row added under another key therefore blocks the demo
        // PURGE row and keeps its own wording. printcategory and printtype are fixed at 1.
        query.prepare(QStringLiteral(
            "INSERT INTO svctypes (uniquekey, code, category, type, printcategory, printtype, rtnsvcwording, combowording) "
            "SELECT ?, ?, 'CHILD SUPPORT', ?, 1, 1, ?, ? WHERE NOT EXISTS "
            "(SELECT 1 FROM svctypes WHERE category = 'CHILD SUPPORT' AND type = ?)"));
        // The bind order follows the placeholders: key, code, type, then the wording twice,
        // because rtnsvcwording and combowording get the same text, then type again for the NOT
        // EXISTS test. Reordering the SQL means reordering this list.
        for (const QString &value : {type.key, type.code, type.type, type.wording, type.wording, type.type})
            query.addBindValue(value);
        if (!query.exec())
            throw EDatabaseError(query.lastError().text());
    }
}
