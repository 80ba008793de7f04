#pragma once

#include "attachments/frame/AttachmentRights.h"
#include "courtprocess/data/TamorMainRights.h"
#include "courtprocess/records/DocumentFormRules.h"
#include "courtprocess/records/RecordFormEvents.h"
#include "courtprocess/records/RecordFormViewer.h"
#include "framework/forms/utThemeSupport.h"
#include "framework/reference/fmGeoValidation.h"
#include "platform/widgets/GridColumns.h"
#include "ui_fmReceiptInfo.h"

#include <QStringList>
#include <functional>
#include <memory>

class Currency;
class Dataset;
class DatasetModel;
class Field;
class IMasterIndexLink;
class QAction;
class QRadioButton;
class QStandardItemModel;
class TdtmMNI;
class TdtmMastCfg;
enum class TReceiptKind;

// One document (a court paper received for service): its description, court data, fees, case
// style and the subjects to serve with their personal and service fields, shown modally over
// the module data module's document datasets (tblDocView, tblSTS, tblSubjects), which the caller
// has opened on the document number. It opens read-only; Edit unlocks what the user's rights
// allow. Every change of the main page or of the subject sub-page posts what is pending, and a
// change of the main page puts the document into edit, so it holds the document's lock until
// the next post. Esc, the close button and "&Close" run one close routine, which posts, offers
// to mark a paper whose subjects all have a service type served, and keeps a served paper open
// while a subject lacks one.
class TfrmReceiptInfo : public TNoxThemeForm, public Ui::TfrmReceiptInfo
{
    Q_OBJECT

public:
    // Who looks at the document, read each time the form shows.
    using Viewer = RecordFormViewer;
    using ViewerSource = RecordFormViewerSource;

    // Over the module data module (dtmTamor), reading the viewer from the main window and the
    // user-access data module unless setViewerSource gives another source.
    explicit TfrmReceiptInfo(QWidget *parent = nullptr);
    ~TfrmReceiptInfo() override;

    void setViewerSource(ViewerSource source) { m_viewerSource = std::move(source); }

    // What the subjects page reaches beyond the module data module; each the program's when
    // unset: the master-index link libraries, the name-index data module (dtmMNI), the master
    // configuration the address validation reads, and the validation dialog's modal loop.
    struct SubjectServices
    {
        IMasterIndexLink *link = nullptr;
        TdtmMNI *nameIndex = nullptr;
        TdtmMastCfg *mastCfg = nullptr;
        GeoPickRunner pick;
    };
    void setSubjectServices(SubjectServices services) { m_subjectServices = std::move(services); }

    // Sets the attachments frame up on the module's attachments table.
    void FormCreate() override;
    void FormShow();
    void ApplyCategoryLayout();
    void SetEditAccess(bool Allowed);
    void EnableCaseStylePanels(bool Enabled);
    void EnableSubjectPages(bool Enabled);
    // The menu items of the returns of service the category offers.
    void SetReturnMenus();
    // The Reports menu: each posts what is pending, opens the paper's rows and prints to device
    // "Screen" (the preview) or "Printer".
    void PrintDocumentReceipt(const QString &device);
    // One page per subject to serve.
    void PrintDeputyWorksheet(const QString &device);
    // The current subject's return of the type ("None", "Confinement", "Enforceable",
    // "FeesEarned", "Purge", "Other"), kept in xsReportType; the subject stays current.
    void PrintReturnOfService(const QString &returnType, const QString &device);
    // For the service categories chosen in "Service Categories"; Cancel prints nothing.
    void PrintWorksheetReturn(const QString &device);
    // The agent panel of Case Style shows the document's agent.
    void ShowAssignedAgent();
    // Subjects to serve: the buttons of the page, each ending in EnableSubjectPages(true).
    void AddSubjectClick();
    void AddPersonFromMNIClick();
    void AddBusinessFromMBIClick();
    void ViewSubjectClick();
    void DeleteSubjectClick();
    // The geography captions of "Personal Information [F4]"; a field without one is hidden.
    void ShowGeographyCaptions();
    // The assigned-to and served-by controls that the subject's assignment type and place of
    // service call for.
    void ShowAssignmentControls();
    // Enter in "Street": validates the address typed against the dispatch geography.
    void ValidateStreetAddress();
    // Enter (the address) or Space (the alternate address) in an empty "Service Location".
    void FillServiceLocation(bool alternate);
    // Posts and re-reads the document and the current subject, staying on that subject.
    void PostAndRefreshRecord();
    // Posts a pending subject; true when the document has subjects and each has a service type.
    bool AllSubjectsHaveServiceType();
    // Offers to mark an unserved paper served; see the close rules.
    bool ConfirmMarkServed();
    // The one close routine: posts what is pending and applies the SERVED rules; false keeps the
    // form open.
    bool FormCloseQuery();

    // The return type of the last return of service printed, read by the reports.
    QString xsReportType;
    // The document shown.
    QString xsReceiptNo;
    QString xsCategory;
    // The user may edit this document; xbViewAccess is always its negation.
    bool xbEditAccess = false;
    bool xbViewAccess = true;

    const DocumentFormRights &documentRights() const { return m_rights; }
    const AttachmentRights &attachmentRights() const { return m_attachmentRights; }
    // The total due of the document's fines as shown under the fines list.
    QString totalDueText() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    // Tab and Shift+Tab step through the case-style pages first.
    bool focusNextPrevChild(bool next) override;

private:
    void setupActions();
    void setupGrids();
    void setupCodeLists();
    void setupLookupLists();
    void connectHandlers();
    void connectReportMenu();

    void bbEditClick();
    void MainPageChanged(int index);
    void SubjectPageChanged(int index);
    void MainPageHidden(int index);
    void MainPageShown(int index);
    void ServiceInformationShown();
    void ServiceInformationHidden();
    void GoToDescription();
    void GoToCaseStyle();
    void GoToSubjects();
    void GoToSubjectPage(QWidget *page, QWidget *firstControl);
    void GoToSupplemental();
    void GoToAttachments();
    void Alphabetize1Click();
    void WorksheetFooterClick(int option);

    void connectSubjectHandlers();
    void SubjectAddressExit(DbEdit *edit);
    void PhoneExit();
    void ServiceLocationExit();
    void SubjectFieldChanged(const Field *field);
    void CheckJuvenileService();
    // Appends a subject with the defaults every new subject takes.
    Dataset &appendSubject(const QString &subjectType);
    // A subject from an index: appended, filled by Fill and posted (cancelled when that fails),
    // then the subjects read again with it current.
    void appendIndexSubject(const QString &subjectType, const std::function<void(Dataset &)> &Fill);
    // The person defaults: assignment to a person, served in the county, the CLD instructions.
    void setPersonServiceDefaults(Dataset &subjects);
    // Runs dlgSTS over the current subject; true on OK.
    bool runSubjectDialog(const QString &caption, const std::function<void()> &blankNameOnPost = {});
    void setSubjectText(const QString &column, const QString &value);
    IMasterIndexLink &indexLink() const;
    TdtmMNI &nameIndex() const;

    // Sheriff's fees and child-support fines.
    void connectFeeHandlers();
    void dbedDepositAmountExit();
    void dbedRefundExit();
    void TakeReceiptNo(TReceiptKind kind);
    void btnAddFineClick();
    void RunFineDialog();
    void btnDeleteFineClick();
    void dbgrReceiptFeesExit();
    void ReopenFines();
    void CalculateTotalDue();
    void ShowTotalDue(const Currency &total);

    void showFooterOption(int option);
    void orderSubjects(bool alphabetical);
    bool templatesFlag(const char *column) const;
    bool hasSubjects() const;
    DocumentPage currentPage() const;
    bool mainPageIs(const QWidget *page) const;

    ViewerSource m_viewerSource;
    Viewer m_viewer;
    DocumentFormRights m_rights;
    AttachmentRights m_attachmentRights;
    // The pages whose hide steps run when the page changes.
    int m_mainPage = 0;
    int m_subjectPage = 0;
    int m_footerOption = -1;
    bool m_showing = false; // set while the form shows: its own page changes are no user's
    RecordFormSize m_size;
    bool m_listsReady = false;

    std::unique_ptr<DatasetModel> m_subjectsModel;
    std::unique_ptr<GridColumns> m_subjectColumns;
    std::unique_ptr<DatasetModel> m_finesModel;
    std::unique_ptr<GridColumns> m_fineColumns;
    QStandardItemModel *m_firearmsTo;
    QList<QRadioButton *> m_footerRadios; // in the order of WorksheetFooter's options
    SubjectServices m_subjectServices;
};

extern TfrmReceiptInfo *frmReceiptInfo;
