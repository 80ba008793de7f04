/*
 * Checks that the capture window's settings are kept in the suite's shared INI table through the
 * master configuration, each name followed by the computer name in parentheses. SetUp creates a
 * demo suite, points the INI probes at its program folder, installs a test user, builds the master
 * configuration and then connects cfg; TearDown undoes these in reverse. storage() gives a
 * settings object for one computer. storedSettings() reads the VideoCapture group rows straight
 * from the CFG database to show what was written.
 */
#include "CameraFixture.h"

#include "attachments/capture/utVideoSettingsSharedIni.h"
#include "framework/config/TollvikCfg.h"
#include "framework/reference/dmMastCfg.h"
#include "platform/sql/SqlConnection.h"
#include "suite/DemoSuite.h"
#include "suite/routines/SuiteRoutines.h"

// A suite with its INI file and ConnectLib, the master configuration over it, and the camera
// window's settings in its shared settings for the computer "host1".
class VideoSettingsSharedIniTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A skipped or failed base setup leaves nothing to build on, so the rest is skipped.
        if (IsSkipped() || HasFatalFailure())
            return;
        installSuiteRoutines();
        suite = std::make_unique<DemoSuite>(dataFolder() + QStringLiteral("/suite"),
                                            isPostgres() ? ownerServerConnectionString() : QString());
        suite->create({});
        SuiteIniProbes probes;
        const QString program = suite->programFolder() + QStringLiteral("/tamorix");
        // The INI code finds its files from the program file, here a program inside the suite's
        // program folder.
        probes.programFile = [program] { return program; };
        TTollvikIni::setProbes(probes);
        // The previous user is kept so that TearDown can restore it.
        m_previousUser = SetKvUserAccessInfo(&user);
        masterConfiguration = std::make_unique<TdtmMastCfg>();
        // AfterConstruction is called explicitly once the object exists.
        masterConfiguration->AfterConstruction();
        cfg.SetConnectString(suite->connectionString(QStringLiteral("CFG")));
    }

    void TearDown() override
    {
        window.reset();
        masterConfiguration.reset();
        cfg.Disconnect();
        SetKvUserAccessInfo(m_previousUser);
        TTollvikIni::resetProbes();
        suite.reset();
        DatabaseTest::TearDown();
    }

    std::unique_ptr<TKvVideoSettingsSharedIni> storage(const QString &computer = QStringLiteral("host1"))
    {
        // The lambda returns the current master configuration whenever the storage needs it.
        return std::make_unique<TKvVideoSettingsSharedIni>([this]() -> TdtmMastCfg & { return *masterConfiguration; },
                                                           computer);
    }

    // The group's rows as "name=value", by name.
    QStringList storedSettings()
    {
        auto connection = suite->open(QStringLiteral("CFG"));
        QSqlQuery query(connection->database());
        // ORDER BY variableid keeps the rows in name order, so comparisons do not depend on
        // insertion order.
        EXPECT_TRUE(query.exec(QStringLiteral("SELECT variableid, variablevalue FROM sharedini "
                                              "WHERE variablegroup = 'VideoCapture' ORDER BY variableid")));
        QStringList rows;
        while (query.next())
            rows << query.value(0).toString() + u'=' + query.value(1).toString();
        return rows;
    }

    std::unique_ptr<DemoSuite> suite;
    CameraUser user;
    std::unique_ptr<TdtmMastCfg> masterConfiguration;
    TKvSQLDatabase cfg;
    std::unique_ptr<TfrmVideoFrameCapture> window;
    MessageBoxRecorder boxes;

private:
    IKvUserAccessInfo *m_previousUser = nullptr;
};

TEST_P(VideoSettingsSharedIniTest, TheWindowWritesItsSettingsPerComputerAlsoOnCancel)
{
    const auto settings = storage();
    VideoCaptureSources sources;
    auto devices = std::make_unique<FakeVideoSource>();
    // The first format is 320x240, so picking 640x480 proves the size is chosen by name.
    devices->setDevices({{QStringLiteral("Webcam A"), {"320x240 MJPG", "640x480 YUYV", "640x480 MJPG"}}});
    devices->showFrame(cameraFrame());
    sources.devices = std::move(devices);
    sources.openIpCamera = [](const QUrl &) { return std::make_unique<FakeVideoSource>(); };
    sources.ipCameras = [this] { return std::make_unique<TKvIPCameraSettings>(cfg, user); };
    window = constructForm<TfrmVideoFrameCapture>(std::move(sources));
    window->SetSettingsStorage(settings.get());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Nothing stored: rotation 90, the size "640x480" asked by name.
    EXPECT_EQ(window->VideoGrabber->rotation(), 90);
    EXPECT_EQ(window->VideoSizeName(), QStringLiteral("640x480"));
    // Ctrl+R turns from the default 90 to 180, which the stored rows must show.
    QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_EQ(window->result(), QDialog::Rejected);
    // Cancelling still writes every value for host1; the subtype is the first 640x480 format's,
    // and VideoInput is stored empty.
    EXPECT_EQ(storedSettings(),
              (QStringList{"RotationAngle (host1)=180", "VideoDeviceName (host1)=Webcam A",
                           "VideoInput (host1)=", "VideoSize (host1)=640x480", "VideoSubtype (host1)=YUYV"}));
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(u'\n').toStdString();
}

TEST_P(VideoSettingsSharedIniTest, StoredValuesAreReadBackAndABadAngleReadsAsNinety)
{
    const auto first = storage();
    // Loading from an empty table gives the defaults and writes nothing.
    first->Load();
    EXPECT_EQ(first->RotationAngle(), 90);
    EXPECT_EQ(first->VideoSizeName(), QStringLiteral("640x480"));
    EXPECT_EQ(first->VideoDeviceName(), QString());
    EXPECT_TRUE(storedSettings().isEmpty());

    first->SetRotationAngle(270);
    // Quotes in a name are kept through Save and Load.
    first->SetVideoDeviceName(QStringLiteral("Webcam \"B\""));
    first->SetVideoSizeName(QStringLiteral("1280x720"));
    first->Save();
    const auto again = storage();
    again->Load();
    EXPECT_EQ(again->RotationAngle(), 270);
    EXPECT_EQ(again->VideoDeviceName(), QStringLiteral("Webcam \"B\""));
    EXPECT_EQ(again->VideoSizeName(), QStringLiteral("1280x720"));
    // Another computer has its own.
    const auto other = storage(QStringLiteral("host2"));
    other->Load();
    EXPECT_EQ(other->RotationAngle(), 90);
    EXPECT_EQ(other->VideoSizeName(), QStringLiteral("640x480"));

    // None of these reads as an integer, so each falls back to 90.
    for (const char *angle : {"abc", "", "90.5"}) {
        masterConfiguration->SharedIniWriteString(QStringLiteral("VideoCapture"),
                                                  QStringLiteral("RotationAngle (host1)"), QString::fromLatin1(angle));
        again->Load();
        EXPECT_EQ(again->RotationAngle(), 90) << angle;
    }
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(u'\n').toStdString();
}

TAMORIX_BOTH_ENGINES(VideoSettingsSharedIniTest);
