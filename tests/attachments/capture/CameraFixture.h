#pragma once

#include "attachments/capture/fmVideoCaptureConfig.h"
#include "attachments/capture/fmVideoFrameCapture.h"
#include "attachments/capture/utIPCameraSettings.h"
#include "framework/data/KvSQLDatabase.h"
#include "framework/reference/KvUserAccessInfo.h"
#include "platform/capture/FakeVideoSource.h"
#include "support/DatabaseTest.h"
#include "support/KeyInput.h"
#include "support/MessageBoxRecorder.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

// The logged-in user as a test sets it.
class CameraUser : public IKvUserAccessInfo
{
public:
    QString userName = QStringLiteral("CLERK");
    QString primaryAgency = QStringLiteral("HCSO");
    int agencyLookUps = 0;

    QString UserName() const override { return userName; }
    QString GetUserPrimaryAgency(const QString &) override
    {
        ++agencyLookUps;
        return primaryAgency;
    }
    QString GetLoginPERNO(const QString &) override { return QString(); }
    bool CanViewJuvenileInfo() const override { return false; }
    void AddAfterLoginEvent(AfterLoginEvent) override { }
};

// Video settings kept in memory, with the defaults of the shared settings.
class MemoryVideoSettings : public TKvVideoSettingsStorage
{
public:
    MemoryVideoSettings()
    {
        FRotationAngle = 90;
        FVideoSizeName = QStringLiteral("640x480");
    }
    void Load() override { ++loads; }
    void Save() override { ++saves; }
    int loads = 0;
    int saves = 0;
};

// The suite's CFG database with three agencies (HCSO marked primary, ABEL and O'B) and the
// program's connection to it as the application role.
class CameraTest : public DatabaseTest
{
protected:
    static inline const QString Hcso = QStringLiteral("agencyHCSO000000000001");
    static inline const QString Abel = QStringLiteral("agencyABEL000000000002");
    static inline const QString Quoted = QStringLiteral("agencyOB00000000000003");

    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        createSuiteSchema({QStringLiteral("CFG")});
        database.SetConnectString(connectionString(QStringLiteral("CFG")));
        execRaw(QStringLiteral("CFG"),
                {QStringLiteral("INSERT INTO cfgagncy (uniquekey, org, org_abbrev, \"primary\") VALUES "
                                "('%1', 'Harlow County Sheriff''s Office', 'HCSO', 1), "
                                "('%2', 'Abel Police', 'ABEL', 0), ('%3', 'O''Brien Marshals', 'O''B', 0)")
                     .arg(Hcso, Abel, Quoted)});
    }

    void TearDown() override
    {
        database.Disconnect();
        DatabaseTest::TearDown();
    }

    // A stored camera, as the suite's owner writes it.
    void addCamera(const QString &name, const QString &url, const QString &agency = Hcso,
                   const QString &userName = QString(), const QString &password = QString(), int angle = 0)
    {
        QSqlQuery query(rawConnection(QStringLiteral("CFG")));
        ASSERT_TRUE(query.prepare(QStringLiteral(
            "INSERT INTO cfgipcamera (uniquekey, cameraname, cameraurl, username, password, rotationangle, agencyfkey) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)")));
        for (const QVariant &value : QVariantList{QStringLiteral("cam%1").arg(++m_cameras, 19, 10, QLatin1Char('0')),
                                                  name, url, userName, password, angle, agency})
            query.addBindValue(value);
        ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
    }

    // The stored cameras as "agency key|name|URL|user|password|angle", by agency and name.
    QStringList storedCameras()
    {
        QSqlQuery query(rawConnection(QStringLiteral("CFG")));
        EXPECT_TRUE(query.exec(QStringLiteral("SELECT agencyfkey, cameraname, cameraurl, username, password, "
                                              "rotationangle FROM cfgipcamera ORDER BY agencyfkey, cameraname")))
            << query.lastError().text().toStdString();
        QStringList rows;
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < 6; ++i)
                values << query.value(i).toString();
            rows << values.join(u'|');
        }
        return rows;
    }

    std::unique_ptr<TKvIPCameraSettings> newSettings() { return std::make_unique<TKvIPCameraSettings>(database, user); }

    // The names listed, with their marks: "Lobby+" added, "Lobby-" deleted, "Lobby*" changed.
    static QStringList listed(const TKvIPCameraSettings &settings)
    {
        QStringList names;
        for (const auto &camera : settings.CameraSettings())
            names << camera->CameraName() + (camera->IsAdded() ? QStringLiteral("+") : QString())
                         + (camera->IsDeleted() ? QStringLiteral("-") : QString())
                         + (camera->IsUpdated() ? QStringLiteral("*") : QString());
        return names;
    }

    TKvSQLDatabase database;
    CameraUser user;

private:
    int m_cameras = 0;
};

// A picture whose pixels tell its corners apart, so a turn shows.
inline QImage cameraFrame(QSize size = QSize(64, 48))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QPainter painter(&image);
    painter.fillRect(0, 0, size.width() / 4, size.height() / 4, Qt::red);
    painter.fillRect(size.width() - 8, size.height() - 4, 8, 4, Qt::yellow);
    return image;
}

// Chooses the entry of a combo box with the keys, as a user does: Home, then Down to it (each
// key chooses the entry it reaches).
inline void chooseEntry(QComboBox *combo, const QString &text)
{
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
}

// Types over what an edit holds.
inline void typeOver(QWidget *edit, const QString &text)
{
    edit->setFocus();
    sendKey(edit, Qt::Key_A, QString(), Qt::ControlModifier);
    sendKey(edit, Qt::Key_Delete);
    typeKeys(edit, text);
}
