/*
 * A fixed-width dialog for choosing a video device from one combo box. The combo merges the
 * capture devices given to SetVideoDevicesText with the IP cameras in TKvIPCameraSettings, sorted
 * case-insensitively and ended by an add entry. FDeviceName holds the chosen name. UpdateLayout
 * shows either the IP panel, filled with URL, user and password from the settings, or the capture
 * panel, and then refits the height. Each switch stores the IP fields back under the name being
 * left. OK commits the settings; any other close reloads them and restores the device shown at
 * first show.
 */
#include "attachments/capture/fmVideoCaptureConfig.h"

#include "attachments/capture/utIPCameraSettings.h"
#include "platform/system/ErrorHandling.h"
#include "platform/widgets/DialogButtons.h"
#include "platform/widgets/MessageBoxes.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

// RebuildDeviceList appends this after sorting, so it is the last entry of every list.
const QString TfrmVideoCaptureConfig::AddIPCameraEntry = QStringLiteral("<Add IP Camera>");

TfrmVideoCaptureConfig::TfrmVideoCaptureConfig(std::unique_ptr<TKvIPCameraSettings> AIPCameras, QWidget *AOwner)
    : TNoxThemeForm(AOwner)
    , FIPCameras(std::move(AIPCameras))
{
    setupUi(this);
    // Only the width is fixed here; UpdateLayout fixes the height to the current layout each time
    // it runs.
    setFixedWidth(353);
    CreateComponents();
    // activated fires only on user choices, so setCurrentIndex calls made in code do not re-enter
    // the handler.
    connect(cbVideoDevice, &QComboBox::activated, this,
            [this](int index) { guarded([this, index] { cbVideoDevicePropertiesChange(index); }); });
    connect(btnDeleteIPCamera, &QPushButton::clicked, this, [this] { guarded([this] { btnDeleteIPCameraClick(); }); });
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Single-shot at 50 ms; SetVideoDevice starts it so the layout refits after the current event
    // finishes.
    connect(ComboBoxTimer, &QTimer::timeout, this, [this] { guarded([this] { ComboBoxTimerTimer(); }); });
    RebuildDeviceList();
    UpdateLayout();
}

TfrmVideoCaptureConfig::~TfrmVideoCaptureConfig() = default;

void TfrmVideoCaptureConfig::CreateComponents()
{
    ComboBoxTimer = new QTimer(this);
    ComboBoxTimer->setObjectName(QStringLiteral("ComboBoxTimer"));
    ComboBoxTimer->setInterval(50);
    ComboBoxTimer->setSingleShot(true);

    // The name dialog: the question, what it is for, and the name edit of the form.
    AdvInputTaskDialogCameraName = new QDialog(this);
    QDialog *names = AdvInputTaskDialogCameraName;
    names->setObjectName(QStringLiteral("AdvInputTaskDialogCameraName"));
    names->setWindowTitle(QStringLiteral("Enter Camera Name"));
    auto *icon = new QLabel(names);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(iconSize, iconSize));
    icon->setAlignment(Qt::AlignTop);
    auto *instruction = new QLabel(QStringLiteral("Enter Camera Name"), names);
    QFont bold = instruction->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    instruction->setFont(bold);
    auto *content = new QLabel(QStringLiteral("Enter a name for the new IP camera"), names);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, names);
    giveStandardButtonsMnemonics(buttons);
    connect(buttons, &QDialogButtonBox::accepted, names, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, names, &QDialog::reject);
    auto *texts = new QVBoxLayout;
    texts->addWidget(instruction);
    texts->addWidget(content);
    // The form's edtCameraName is moved into this dialog's layout, which reparents it to the name
    // dialog.
    texts->addWidget(edtCameraName);
    edtCameraName->show();
    auto *top = new QHBoxLayout;
    top->addWidget(icon);
    top->addLayout(texts, 1);
    auto *whole = new QVBoxLayout(names);
    whole->addLayout(top);
    whole->addWidget(buttons);
    names->setMinimumWidth(320);
}

// ---------------------------------------------------------------- properties

QStringList TfrmVideoCaptureConfig::items(const QComboBox *combo)
{
    QStringList values;
    for (int i = 0; i < combo->count(); ++i)
        values << combo->itemText(i);
    return values;
}

void TfrmVideoCaptureConfig::setItems(QComboBox *combo, const QStringList &values)
{
    // Signals are blocked so clearing and refilling fire no handlers; index -1 leaves nothing
    // chosen.
    const QSignalBlocker quiet(combo);
    combo->clear();
    combo->addItems(values);
    combo->setCurrentIndex(-1);
    UpdateLayout();
}

QStringList TfrmVideoCaptureConfig::VideoDevices() const
{
    return items(cbVideoDevice);
}

void TfrmVideoCaptureConfig::SetVideoDevice(int AIndex)
{
    cbVideoDevice->setCurrentIndex(AIndex);
    // An index of -1 gives empty text, so FDeviceName is cleared.
    FDeviceName = cbVideoDevice->currentText();
    ComboBoxTimer->start();
}

void TfrmVideoCaptureConfig::SetDeviceName(const QString &AName)
{
    FDeviceName = AName;
    SelectDeviceName();
    UpdateLayout();
}

// Selects the chosen name's entry (exact, else ignoring case), the first when there is none.
void TfrmVideoCaptureConfig::SelectDeviceName()
{
    // An exact match is tried first, then a case-insensitive one; "webcam" selects "WebCam" only
    // when no entry is exactly "webcam".
    int index = cbVideoDevice->findText(FDeviceName, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        index = cbVideoDevice->findText(FDeviceName, Qt::MatchFixedString);
    cbVideoDevice->setCurrentIndex(index >= 0 ? index : (cbVideoDevice->count() > 0 ? 0 : -1));
}

void TfrmVideoCaptureConfig::SetVideoDevicesText(const QStringList &ALines)
{
    const int previous = cbVideoDevice->currentIndex();
    FVideoGrabberDevices = ALines;
    try {
        // A conflict is reported through handleCurrentException, but the list is still rebuilt.
        FIPCameras->CheckCameraConflict(ALines);
    } catch (...) {
        handleCurrentException();
    }
    RebuildDeviceList();
    const int count = cbVideoDevice->count();
    // The add entry is in every list, so count > 1 means a real entry exists; with ["Cam A", "<Add
    // IP Camera>"], "Cam A" becomes the default.
    if (FDeviceName.isEmpty() && count > 1)
        FDeviceName = cbVideoDevice->itemText(0);
    const int named = cbVideoDevice->findText(FDeviceName, Qt::MatchFixedString);
    // Without a match, a previous index at or past the add entry steps back by one; otherwise the
    // first entry is chosen.
    if (named >= 0)
        SetVideoDevice(named);
    else if (previous >= count - 1)
        SetVideoDevice(previous - 1);
    else if (count > 0)
        SetVideoDevice(0);
}

// ---------------------------------------------------------------- the list and the layout

void TfrmVideoCaptureConfig::RebuildDeviceList()
{
    QStringList entries = FVideoGrabberDevices;
    // The settings hold one camera per CRLF-separated line; empty lines are dropped.
    const QStringList cameras = FIPCameras->CameraString().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // With no devices and no cameras, a blank entry is added so the add entry is not the first
    // choice.
    if (entries.isEmpty() && cameras.isEmpty())
        entries << QString();
    entries << cameras;
    // Stable, so names equal apart from case keep their order: capture devices before cameras.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    entries << AddIPCameraEntry;
    // Signals are blocked while refilling; SelectDeviceName then restores the choice by name, not
    // by index.
    const QSignalBlocker quiet(cbVideoDevice);
    cbVideoDevice->clear();
    cbVideoDevice->addItems(entries);
    SelectDeviceName();
}

void TfrmVideoCaptureConfig::UpdateLayout()
{
    // The IP panel is shown only when FDeviceName names a stored camera; any other name shows the
    // capture panel.
    const int camera = FIPCameras->GetIndexByName(FDeviceName);
    FIsIpCamera = camera >= 0;
    pnlIPConfig->setVisible(FIsIpCamera);
    pnlIPConfig->setEnabled(FIsIpCamera);
    pnlCameraConfig->setVisible(!FIsIpCamera);
    pnlCameraConfig->setEnabled(!FIsIpCamera);
    btnDeleteIPCamera->setVisible(FIsIpCamera);
    btnDeleteIPCamera->setEnabled(FIsIpCamera);
    if (FIsIpCamera) {
        edtURL->setText(FIPCameras->GetURL(camera));
        edtUserName->setText(FIPCameras->GetUserName(camera));
        edtPassword->setText(FIPCameras->GetPassword(camera));
    } else {
        // Each capture list and its label are enabled only when the list has items.
        const std::pair<QLabel *, QComboBox *> lists[] = {
            {lblVideoInput, cbVideoInput}, {lblVideoSize, cbVideoSize}, {lblVideoSubtype, cbVideoSubtype}};
        for (const auto &[label, combo] : lists) {
            label->setEnabled(combo->count() > 0);
            combo->setEnabled(combo->count() > 0);
        }
    }
    // Invalidating and activating first makes totalSizeHint reflect the panel just shown or hidden
    // before the height is fixed to it.
    layout()->invalidate();
    layout()->activate();
    setFixedHeight(layout()->totalSizeHint().height());
}

void TfrmVideoCaptureConfig::StoreIPCameraFields()
{
    // The arguments go in the order URL, password, user name.
    FIPCameras->UpdateCameraInfo(FDeviceName, edtURL->text(), edtPassword->text(), edtUserName->text());
}

// ---------------------------------------------------------------- handlers

void TfrmVideoCaptureConfig::cbVideoDevicePropertiesChange(int AIndex)
{
    // The callback gets the raw index, including the add entry's.
    if (OnVideoDeviceChanged)
        OnVideoDeviceChanged(AIndex);
    // This runs before FDeviceName changes, so the edits are stored under the camera being left.
    StoreIPCameraFields();
    if (cbVideoDevice->itemText(AIndex) != AddIPCameraEntry) {
        FDeviceName = cbVideoDevice->itemText(AIndex);
        UpdateLayout();
    } else {
        AddIPCamera();
    }
}

// Whether a new camera's name is taken: listed (the add entry too) or hidden by a clash.
bool TfrmVideoCaptureConfig::IsListedName(const QString &AName) const
{
    // VideoDevices lists the combo's items, so the add entry's text is rejected as a name too.
    return TKvIPCameraSettings::TokenInDelimString(VideoDevices(), AName)
           || TKvIPCameraSettings::TokenInDelimString(FIPCameras->IgnoreCameras(), AName);
}

void TfrmVideoCaptureConfig::AddIPCamera()
{
    QString name;
    // Asks again until the name is free or the user cancels. On Cancel, the combo goes back from
    // the add entry to FDeviceName.
    while (InputCameraName(name)) {
        if (IsListedName(name)) {
            MessageBoxes::information(this, QApplication::applicationName(),
                                      QStringLiteral("A camera with that name already exists. Please enter a "
                                                     "different name."));
            continue;
        }
        FIPCameras->AddCameraAndMark(name);
        RebuildDeviceList();
        // The new camera starts with empty fields, ready for its URL.
        edtURL->clear();
        edtUserName->clear();
        edtPassword->clear();
        FDeviceName = name;
        SelectDeviceName();
        UpdateLayout();
        edtURL->setFocus();
        return;
    }
    SelectDeviceName();
}

bool TfrmVideoCaptureConfig::InputCameraName(QString &AName)
{
    edtCameraName->clear();
    edtCameraName->setFocus();
    if (AdvInputTaskDialogCameraName->exec() != QDialog::Accepted)
        return false;
    AName = edtCameraName->text();
    return true;
}

void TfrmVideoCaptureConfig::btnDeleteIPCameraClick()
{
    if (!FIsIpCamera)
        return;
    if (!MessageBoxes::question(this, QApplication::applicationName(),
                                QStringLiteral("Are you sure you want to remove this camera from the list?")))
        return;
    int index = cbVideoDevice->currentIndex();
    // The camera is deleted by the name the combo shows, and FDeviceName is cleared so selection
    // falls back by index.
    FIPCameras->DeleteCameraAndMark(cbVideoDevice->currentText());
    FDeviceName.clear();
    RebuildDeviceList();
    // Example: deleting the camera just before the add entry leaves the index on the add entry, so
    // it steps back one.
    if (index >= cbVideoDevice->count() - 1)
        --index;
    SetVideoDevice(index);
    UpdateLayout();
}

void TfrmVideoCaptureConfig::ComboBoxTimerTimer()
{
    ComboBoxTimer->stop();
    UpdateLayout();
}

void TfrmVideoCaptureConfig::showEvent(QShowEvent *event)
{
    TNoxThemeForm::showEvent(event);
    // Spontaneous shows, such as restoring from minimised, do not record the original device
    // again.
    if (!event->spontaneous())
        guarded([this] { FormShow(); });
}

void TfrmVideoCaptureConfig::FormShow()
{
    // Remembered so Cancel can return to it.
    FOriginalDeviceName = cbVideoDevice->currentText();
    UpdateLayout();
    cbVideoDevice->setFocus();
}

void TfrmVideoCaptureConfig::done(int AResult)
{
    if (AResult == QDialog::Accepted) {
        try {
            FDeviceName = cbVideoDevice->currentText();
            StoreIPCameraFields();
            // On a failure, done is skipped, so the dialog stays open with its edits.
            FIPCameras->CommitChanges();
        } catch (...) {
            // Nothing is stored; the changes stay for another try or Cancel.
            handleCurrentException();
            return;
        }
        RebuildDeviceList();
        UpdateLayout();
    } else {
        FDeviceName = FOriginalDeviceName;
        // Reloading discards uncommitted camera changes before the list is rebuilt.
        guarded([this] { FIPCameras->GetCameras(); });
        RebuildDeviceList();
        UpdateLayout();
    }
    TNoxThemeForm::done(AResult);
}
