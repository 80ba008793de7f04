#pragma once

#include "framework/access/dmAccess.h"
#include "support/DatabaseTest.h"
#include "support/MessageBoxRecorder.h"

#include <QStringList>
#include <QVariant>
#include <deque>
#include <memory>

// A small suite for the user-access data module: the suite INI file (with the [UserAccess]
// lines a test asks for), ConnectLib rows for "UserAccess", "EmpMast" and "Cfg", two agencies
// (HCSO primary, OTHR), users with employee rows and access levels:
//   CLERK  password TAMOR2024, PerNo 1001, HCSO, signs on as OS user "jdoe"; FA on TAMORENF
//   DEPUTY password TAMOR2024, PerNo 1002, HCSO; no access rows
//   OTHER  password TAMOR2024, PerNo 1003, OTHR; LA on TAMORENF, FA on DAV/ALL_APPS/VIEWJUV
// The module's dialogs, timed message and OS account are scripted.
class AccessSuiteTest : public DatabaseTest
{
protected:
    struct LoginAnswer
    {
        bool ok;
        QString userName;
        QString password;
        bool requestChange = false;
    };
    struct ChangeRequest
    {
        QString userName;
        bool requireOldPassword;
        QString message;
    };
    struct TimedMessageShown
    {
        QString caption;
        QString text;
        int seconds;
    };

    void SetUp() override;
    void TearDown() override;

    // Writes the INI file with these lines under [UserAccess] and creates the module with
    // scripted dialogs; the module is also dtmAccess while it lives.
    TdtmAccess &createModule(const QString &userAccessLines = QString());
    void writeIni(const QString &userAccessLines);
    QString iniFolder() const;

    QVariant scalar(const QString &suiteDatabase, const QString &sql);
    void exec(const QString &suiteDatabase, const QString &sql, const QVariantList &values = {});

    // Error boxes are recorded, never shown; a test that expects some clears them.
    ErrorBoxRecorder boxes;
    std::unique_ptr<TdtmAccess> module;
    std::deque<LoginAnswer> loginAnswers;
    int loginDialogsShown = 0;
    QStringList loginCaptions;
    std::deque<bool> changeAnswers;
    QList<ChangeRequest> changeRequests;
    QList<TimedMessageShown> timedMessages;
    QString osUserName = QStringLiteral("jdoe");
};
