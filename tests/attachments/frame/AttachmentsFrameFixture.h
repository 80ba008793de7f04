#pragma once

#include "attachments/frame/AttachmentCaptureForms.h"
#include "attachments/frame/AttachmentRights.h"
#include "attachments/frame/faAttachments.h"
#include "attachments/store/AttachmentStoreFixture.h"
#include "framework/data/KvMSAccess.h"
#include "support/Components.h"
#include "support/MessageBoxRecorder.h"

#include <QApplication>
#include <QBuffer>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

// The frame with the names it asks for answered by the test: every input is recorded and takes
// the queued answers in turn (none left: cancelled).
class TestFrame : public TfraAttachments
{
public:
    using TfraAttachments::TfraAttachments;

    struct Input
    {
        QString caption;
        QString prompt;
        QString value;
        bool operator==(const Input &) const = default;
    };

    bool InputImageFileName(const QString &ACaption, const QString &APrompt, QString &AValue) override
    {
        return input(ACaption, APrompt, AValue);
    }
    bool InputURL(const QString &ACaption, const QString &APrompt, QString &AValue) override
    {
        return input(ACaption, APrompt, AValue);
    }
    bool CheckFileSize(const QString &AFileName, qint64 ASize) override
    {
        if (beforeSizeCheck)
            beforeSizeCheck(AFileName);
        return TfraAttachments::CheckFileSize(AFileName, ASize);
    }

    QList<Input> asked;
    QStringList answers;
    std::function<void(const QString &)> beforeSizeCheck;

private:
    bool input(const QString &caption, const QString &prompt, QString &value)
    {
        asked.append({caption, prompt, value});
        if (answers.isEmpty())
            return false;
        value = answers.takeFirst();
        return true;
    }
};

// A record form as far as the frame meets it: a window whose pages hold the address fields of
// a subject (Enter validates "Street", Enter fills "Service Location") and the attachments.
class FrameHost
{
public:
    explicit FrameHost(std::shared_ptr<FileAssociations> associations)
    {
        window.setObjectName(QStringLiteral("frmHost"));
        auto *layout = new QVBoxLayout(&window);
        pages = new QTabWidget(&window);
        pages->setObjectName(QStringLiteral("pcMain"));
        layout->addWidget(pages);

        auto *subjects = new QWidget;
        auto *fields = new QVBoxLayout(subjects);
        street = new QLineEdit(subjects);
        street->setObjectName(QStringLiteral("dbedStreet"));
        serviceLocation = new QLineEdit(subjects);
        serviceLocation->setObjectName(QStringLiteral("dbedServiceLocation"));
        fields->addWidget(street);
        fields->addWidget(serviceLocation);
        QObject::connect(street, &QLineEdit::returnPressed, [this] { ++streetValidations; });
        QObject::connect(serviceLocation, &QLineEdit::returnPressed,
                         [this] { serviceLocation->setText(QStringLiteral("FRONT DOOR")); });
        pages->addTab(subjects, QStringLiteral("Subjects to Serve [F3]"));

        auto *attachments = new QWidget;
        auto *frameLayout = new QVBoxLayout(attachments);
        frame = new TestFrame(std::move(associations), attachments);
        frame->setObjectName(QStringLiteral("fraAttachments"));
        frameLayout->addWidget(frame);
        pages->addTab(attachments, QStringLiteral("Attachments [F7]"));
        pages->setCurrentIndex(1);
        window.resize(900, 420);
    }

    void show()
    {
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QWidget window;
    QTabWidget *pages = nullptr;
    QLineEdit *street = nullptr;
    QLineEdit *serviceLocation = nullptr;
    TestFrame *frame = nullptr;
    int streetValidations = 0;
};

// Capture forms that return what the test gives them, or Cancel.
class FakeCaptureForms : public AttachmentCaptureForms
{
public:
    class Recording : public AttachmentRecording
    {
    public:
        Recording(QString file, QString comments)
            : m_file(std::move(file))
            , m_comments(std::move(comments))
        {
        }
        QString WaveFileName() const override { return m_file; }
        QString Comments() const override { return m_comments; }

    private:
        QString m_file;
        QString m_comments;
    };

    std::optional<QImage> ScanImage(QWidget *) override
    {
        ++runs;
        return scanned;
    }
    std::unique_ptr<AttachmentRecording> RecordSound(QWidget *) override
    {
        ++runs;
        if (recordedFile.isEmpty())
            return nullptr;
        return std::make_unique<Recording>(recordedFile, recordedComments);
    }
    std::optional<QImage> CapturePicture(QWidget *) override
    {
        ++runs;
        return captured;
    }

    std::optional<QImage> scanned;
    std::optional<QImage> captured;
    QString recordedFile;
    QString recordedComments;
    int runs = 0;
};

inline QByteArray jpegBytes(const QImage &image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return bytes;
}

// A picture with detail enough that the JPEG quality shows in its bytes.
inline QImage testPicture()
{
    QImage image(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) % 256));
    return image;
}

// Answers the next modal dialog once it runs: the answer gets the dialog (it must close it).
// A dialog still open after five seconds is cancelled, so a test fails instead of hanging.
inline void answerNextDialog(std::function<void(QDialog *)> answer)
{
    QTimer::singleShot(0, [answer = std::move(answer)] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no dialog is open";
            return;
        }
        QPointer<QDialog> guard(dialog);
        QTimer::singleShot(5000, dialog, [guard] {
            if (guard && guard->isVisible()) {
                ADD_FAILURE() << "the dialog " << guard->objectName().toStdString() << " was left open";
                guard->reject();
            }
        });
        answer(dialog);
    });
}

// Types the names into the file dialog's name box, in the folder, and presses Enter; no names
// cancel it.
inline void answerFileDialog(const QString &folder, const QStringList &names)
{
    answerNextDialog([folder, names](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        ASSERT_NE(files, nullptr) << dialog->objectName().toStdString();
        if (names.isEmpty()) {
            files->reject();
            return;
        }
        files->setDirectory(folder);
        auto *edit = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->setText(names.size() == 1 ? names.first() : u'"' + names.join(QStringLiteral("\" \"")) + u'"');
        QTest::keyClick(edit, Qt::Key_Return);
    });
}

// The frame on the Attachments page of a host window, set up as the court-process forms set it
// up, over the suite's TamorAttachments as the application role; the user is "1001".
class AttachmentsFrameTest : public AttachmentStoreTest
{
protected:
    void SetUp() override
    {
        AttachmentStoreTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        boxes.answer = true;
        host = std::make_unique<FrameHost>(associations);
        frame = host->frame;
        frame->Setup(&database, QStringLiteral("TamorAttachments"), QStringLiteral("ReceiptNo"));
        host->show();
    }

    void TearDown() override
    {
        host.reset();
        AttachmentStoreTest::TearDown();
    }

    // The document shown with the user's levels for "ATTACHMENTS" and "ATTACHMENTS_DEL".
    void showDocument(const QString &receiptNo, const QString &attachments = QStringLiteral("FA"),
                      const QString &deleting = QStringLiteral("FA"), bool editable = true)
    {
        frame->ShowRecord(QStringLiteral("1001"), receiptNo,
                          AttachmentRights::FromCodes(attachments, deleting, editable));
    }

    // The bytes stored for an attachment.
    QByteArray storedBytes(const QString &key)
    {
        QSqlQuery query = owner(
            QStringLiteral("SELECT data FROM tamorattachmentchunks WHERE attachmentkey = ? ORDER BY chunkno"), {key});
        QByteArray bytes;
        while (query.next())
            bytes += query.value(0).toByteArray();
        return bytes;
    }

    // The listed column's values, top to bottom.
    QStringList listed(const char *field)
    {
        Dataset &list = *frame->dtmAttachments()->qryAttachmentList;
        QStringList values;
        for (int row = 0; row < list.recordCount(); ++row)
            values << list.rowValue(row, list.fieldByName(QString::fromLatin1(field)).index()).toString();
        return values;
    }

    DbGrid *grid() const { return frame->wdgrAttachments; }

    // Clicks the row's file name.
    void clickRow(int row)
    {
        const int fileName = grid()->horizontalHeader()->logicalIndex(1);
        const QRect cell = grid()->visualRect(grid()->model()->index(row, fileName));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
    }

    void clickTitle(const QString &title)
    {
        QHeaderView *titles = grid()->horizontalHeader();
        for (int column = 0; column < titles->count(); ++column) {
            if (!titles->isSectionHidden(column)
                && grid()->model()->headerData(column, Qt::Horizontal).toString() == title) {
                QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                                  QPoint(titles->sectionViewportPosition(column) + 5, titles->height() / 2));
                return;
            }
        }
        ADD_FAILURE() << "no title " << title.toStdString();
    }

    bool inTransaction() { return connection().inTransaction(); }

    MessageBoxRecorder boxes;
    std::unique_ptr<FrameHost> host;
    TestFrame *frame = nullptr;
};
