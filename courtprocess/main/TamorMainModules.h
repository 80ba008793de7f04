/*
 * Implements every virtual of TamorMainEnvironment with a concrete class, so the main window
 * reaches access levels, login, agency and geography data, the documents and executions datasets
 * and searches, configuration, report printing, and document and execution creation, opening and
 * deletion only through the base interface. Besides the overrides, the class keeps one private
 * field, m_user.
 */
#pragma once

#include "courtprocess/main/TamorMainEnvironment.h"

// The main window's environment in the program: the user-access, master-configuration and
// module data modules created by the start-up steps before the window.
class TamorMainModules : public TamorMainEnvironment
{
public:
    QString accessLevel(const QString &suite, const QString &module, const QString &section) const override;
    void openAgencyTables() override;
    QString helpPath() const override;
    bool isMobile() const override;
    QString login() override;
    QString loginPerNo(const QString &user) override;
    QString agencyInfo(const QString &attribute) override;
    QStringList geographyCaptions() override;
    QString programVersion() const override;
    void setAvailableCategories(const QStringList &categories) override;
    Dataset *documents() override;
    Dataset *executions() override;
    TfraDAVSearch *createDocumentsSearch(QWidget *parent) override;
    TfraDAVSearch *createExecutionsSearch(QWidget *parent) override;
    TSavedSearchesSetup savedSearchesSetup() override;
    bool showExecPastDueReport() override;
    bool useAllUnits() override;
    QStringList unitNames() override;
    void openOfficerList(const OfficerListQuery &query) override;
    void setupReportCopies() override;
    // Takes an entry of TamorReportMenu's Entry enumeration with an area and a sub-area caption,
    // the two texts that the menu's GeoArea entry joins into its title.
    void printReport(TamorReportMenu::Entry entry, const QString &geoAreaCaption,
                     const QString &geoSub1Caption) override;
    void showConfiguration(QWidget *owner, const std::function<void(bool visible)> &showPastDue) override;
    bool selectProcessType(QString &processTypeFKey, QString &categoryCode) override;
    QString nextDocumentNumber() override;
    void createDocument(const TamorNewDocument &document) override;
    void openDocument(const QString &receiptNo) override;
    void showReceiptInfo() override;
    void createExecution(const TamorNewExecution &execution) override;
    void openExecution(const QString &receiptNo) override;
    void showExecutionInfo() override;
    void deleteDocument() override;
    void deleteExecution() override;

private:
    // The only data member declared here; everything else each override returns comes from outside
    // this class.
    QString m_user;
};
