/*
 * Tests TKvIPCameraSettings on the CFG database through the CameraTest fixture: which agency's
 * cameras it loads, how added, deleted and updated marks stay in memory until CommitChanges writes
 * them, that a failed commit changes neither the table nor the marks, that rotation is written at
 * once, and how name clashes with local cameras hide cameras. Each test stores rows with
 * addCamera, builds settings with newSettings and compares listed() marks with storedCameras()
 * rows.
 */
#include "CameraFixture.h"

#include "platform/system/Exceptions.h"

class IPCameraSettingsTest : public CameraTest
{ };

TEST_P(IPCameraSettingsTest, TheCamerasOfTheUsersAgencyElseOfThePrimaryOne)
{
    // Two cameras for HCSO, the primary agency, one for ABEL and one for O'B.
    addCamera(QStringLiteral("Sally Port"), QStringLiteral("http://10.0.0.5/video.mjpg"));
    addCamera(QStringLiteral("Lobby"), QStringLiteral("http://10.0.0.4/video.mjpg"), Hcso, QStringLiteral("viewer"),
              QStringLiteral("pw1"), 180);
    addCamera(QStringLiteral("Front Desk"), QStringLiteral("http://10.1.0.1/"), Abel);
    addCamera(QStringLiteral("Gate"), QStringLiteral("http://10.2.0.1/"), Quoted);
    // The lookup ignores case and trailing blanks ("abel " finds ABEL) and copes with a quote; a
    // name that matches no agency, an empty one or one holding quotes and OR falls back to the
    // primary agency.
    const struct
    {
        const char *agency;
        const char *key;
        const char *names;
    } cases[] = {
        {"ABEL", "agencyABEL000000000002", "Front Desk"},
        {"abel ", "agencyABEL000000000002", "Front Desk"},
        {"O'B", "agencyOB00000000000003", "Gate"},
        // No row for the user's agency, or no agency: the primary agency's cameras.
        {"NONE", "agencyHCSO000000000001", "Lobby,Sally Port"},
        {"", "agencyHCSO000000000001", "Lobby,Sally Port"},
        {"X' OR '1'='1", "agencyHCSO000000000001", "Lobby,Sally Port"},
    };
    // New settings for each case, because the agency is looked up when the settings are built.
    for (const auto &c : cases) {
        user.primaryAgency = QString::fromLatin1(c.agency);
        const auto settings = newSettings();
        EXPECT_EQ(settings->AgencyKey(), QString::fromLatin1(c.key)) << c.agency;
        // Cameras are listed by name, so "Lobby" comes before "Sally Port".
        EXPECT_EQ(listed(*settings).join(u','), QString::fromLatin1(c.names)) << c.agency;
        EXPECT_EQ(settings->UserName(), QStringLiteral("CLERK"));
    }

    user.primaryAgency = QStringLiteral("HCSO");
    const auto settings = newSettings();
    const int lobby = settings->GetIndexByName(QStringLiteral("Lobby"));
    EXPECT_EQ(settings->GetURL(lobby), QStringLiteral("http://10.0.0.4/video.mjpg"));
    EXPECT_EQ(settings->GetUserName(lobby), QStringLiteral("viewer"));
    EXPECT_EQ(settings->GetPassword(lobby), QStringLiteral("pw1"));
    EXPECT_EQ(settings->GetRotationAngle(lobby), 180);
    // Name lookup is exact in case: "lobby" is not found.
    EXPECT_EQ(settings->GetIndexByName(QStringLiteral("lobby")), -1);
    // An index of -1 or past the end gives an empty URL and an angle of 0, not an error.
    EXPECT_EQ(settings->GetURL(-1), QString());
    EXPECT_EQ(settings->GetRotationAngle(7), 0);
    // Every name is followed by CR LF, the last one too.
    EXPECT_EQ(settings->CameraString(), QStringLiteral("Lobby\r\nSally Port\r\n"));
    // The agency is looked up once.
    const int lookUps = user.agencyLookUps;
    // Reloading reuses the agency found at construction.
    settings->GetCameras();
    EXPECT_EQ(user.agencyLookUps, lookUps);
}

TEST_P(IPCameraSettingsTest, ChangesReachTheTableOnlyWhenCommitted)
{
    addCamera(QStringLiteral("Lobby"), QStringLiteral("http://lobby/"), Hcso, QStringLiteral("u"), QStringLiteral("p"));
    addCamera(QStringLiteral("Sally Port"), QStringLiteral("http://port/"));
    addCamera(QStringLiteral("Front Desk"), QStringLiteral("http://abel/"), Abel);
    auto settings = newSettings();

    // Added, then deleted before OK: nothing is written. A row of that name stored meanwhile by
    // another computer would make an insert or a delete show.
    settings->AddCameraAndMark(QStringLiteral("Temp"));
    // An added camera goes to the end of the list, after the loaded ones, marked "+".
    EXPECT_EQ(listed(*settings), (QStringList{"Lobby", "Sally Port", "Temp+"}));
    settings->DeleteCameraAndMark(QStringLiteral("Temp"));
    // Deleting a name that is not listed changes nothing.
    settings->DeleteCameraAndMark(QStringLiteral("Nobody"));
    EXPECT_EQ(listed(*settings), (QStringList{"Lobby", "Sally Port"}));
    // Stored behind the settings' back, after the in-memory add and delete.
    addCamera(QStringLiteral("Temp"), QStringLiteral("http://elsewhere/"));
    settings->CommitChanges();
    // Still exactly one Temp row: the commit neither inserted nor deleted one for the dropped
    // camera.
    EXPECT_EQ(storedCameras().filter(QStringLiteral("|Temp|")).size(), 1);
    const QStringList stored = storedCameras();

    // Deleted and read again (Cancel): the camera is back, unchanged.
    settings->DeleteCameraAndMark(QStringLiteral("Lobby"));
    // A camera marked deleted is no longer found by name and drops out of CameraString.
    EXPECT_EQ(settings->GetIndexByName(QStringLiteral("Lobby")), -1);
    EXPECT_EQ(settings->CameraString(), QStringLiteral("Sally Port\r\nTemp\r\n"));
    // Reloading discards the marks, so Lobby is back and Temp now comes from the table.
    settings->GetCameras();
    EXPECT_EQ(listed(*settings), (QStringList{"Lobby", "Sally Port", "Temp"}));

    // The arguments come as name, URL, password, user; an unchanged camera is not marked.
    settings->UpdateCameraInfo(QStringLiteral("Sally Port"), QStringLiteral("http://port/"), QString(), QString());
    settings->UpdateCameraInfo(QStringLiteral("Lobby"), QStringLiteral("http://lobby/2"), QStringLiteral("secret"),
                               QStringLiteral("officer"));
    settings->AddCameraAndMark(QStringLiteral("Garage"));
    settings->UpdateCameraInfo(QStringLiteral("Garage"), QStringLiteral("http://garage/"), QStringLiteral("gpw"),
                               QStringLiteral("guser"));
    // A camera added and then updated carries both marks.
    EXPECT_EQ(listed(*settings), (QStringList{"Lobby*", "Sally Port", "Temp", "Garage+*"}));
    // Nothing reaches the table before the commit.
    EXPECT_EQ(storedCameras(), stored);
    settings->CommitChanges();
    // The commit reloads: Garage moves into name order and every mark is cleared.
    EXPECT_EQ(listed(*settings), (QStringList{"Garage", "Lobby", "Sally Port", "Temp"}));
    // Rotation stays 0 for all rows, and ABEL's Front Desk is left alone.
    EXPECT_EQ(storedCameras(),
              (QStringList{Abel + "|Front Desk|http://abel/|||0", Hcso + "|Garage|http://garage/|guser|gpw|0",
                           Hcso + "|Lobby|http://lobby/2|officer|secret|0", Hcso + "|Sally Port|http://port/|||0",
                           Hcso + "|Temp|http://elsewhere/|||0"}));
}

TEST_P(IPCameraSettingsTest, ADeletedNameAddedAgainKeepsOneRowWithTheNewAddress)
{
    const struct
    {
        const char *added;
        const char *row;
    } cases[] = {
        {"Lobby", "Lobby|http://new/|newuser|newpw|90"},
        // Another spelling of the name: the old row goes before the new one comes.
        {"LOBBY", "LOBBY|http://new/|newuser|newpw|0"},
    };
    for (const auto &c : cases) {
        execRaw(QStringLiteral("CFG"), {QStringLiteral("DELETE FROM cfgipcamera")});
        addCamera(QStringLiteral("Lobby"), QStringLiteral("http://old/"), Hcso, QStringLiteral("olduser"),
                  QStringLiteral("oldpw"), 90);
        auto settings = newSettings();
        settings->DeleteCameraAndMark(QStringLiteral("Lobby"));
        const QString added = QString::fromLatin1(c.added);
        settings->AddCameraAndMark(added);
        // The re-added camera starts with an empty URL, not the deleted one's.
        EXPECT_EQ(settings->GetURL(settings->GetIndexByName(added)), QString()) << c.added;
        settings->UpdateCameraInfo(added, QStringLiteral("http://new/"), QStringLiteral("newpw"),
                                   QStringLiteral("newuser"));
        settings->CommitChanges();
        // Each case ends with a single row for HCSO.
        EXPECT_EQ(storedCameras(), QStringList{Hcso + u'|' + QString::fromLatin1(c.row)}) << c.added;
    }
}

TEST_P(IPCameraSettingsTest, AFailedStatementStoresNothingAndKeepsTheMarks)
{
    addCamera(QStringLiteral("Lobby"), QStringLiteral("http://lobby/"));
    addCamera(QStringLiteral("Sally Port"), QStringLiteral("http://port/"));
    auto settings = newSettings();
    settings->DeleteCameraAndMark(QStringLiteral("Lobby"));
    settings->AddCameraAndMark(QStringLiteral("Garage"));
    settings->UpdateCameraInfo(QStringLiteral("Sally Port"), QStringLiteral("http://port/2"), QString(), QString());
    // Another computer stores a "Garage" meanwhile: the insert, the second statement, fails.
    addCamera(QStringLiteral("garage"), QStringLiteral("http://theirs/"));
    const QStringList before = storedCameras();
    // The delete of Lobby, run before the failing insert, is not left in the table either.
    EXPECT_THROW(settings->CommitChanges(), EDatabaseError);
    EXPECT_EQ(storedCameras(), before);
    // The marks keep their order: the deleted Lobby, the updated Sally Port, the added Garage.
    EXPECT_EQ(listed(*settings), (QStringList{"Lobby-", "Sally Port*", "Garage+"}));

    // Once the other row is gone, the same changes go through.
    execRaw(QStringLiteral("CFG"), {QStringLiteral("DELETE FROM cfgipcamera WHERE cameraname = 'garage'")});
    // The same settings object commits the kept marks again without being reloaded.
    settings->CommitChanges();
    // Garage has only a name: empty URL, user and password, angle 0.
    EXPECT_EQ(storedCameras(), (QStringList{Hcso + "|Garage||||0", Hcso + "|Sally Port|http://port/2|||0"}));
}

TEST_P(IPCameraSettingsTest, RotationIsStoredAtOnceAndClashingNamesAreHidden)
{
    addCamera(QStringLiteral("Lobby Cam"), QStringLiteral("http://lobby/"));
    addCamera(QStringLiteral("Port"), QStringLiteral("http://port/"));
    auto settings = newSettings();
    // Written to the table at once, with no CommitChanges; an unknown name is ignored.
    settings->UpdateRotationAngle(QStringLiteral("Port"), 270);
    settings->UpdateRotationAngle(QStringLiteral("Nobody"), 90);
    EXPECT_EQ(storedCameras().filter(QStringLiteral("|Port|")), QStringList{Hcso + "|Port|http://port/|||270"});
    EXPECT_EQ(settings->GetRotationAngle(settings->GetIndexByName(QStringLiteral("Port"))), 270);

    const QString message = QStringLiteral("A name conflict has been found between a camera connected to the computer "
                                           "and an IP Camera named [Lobby Cam]. Please rename the IP Camera to make it "
                                           "available for use.");
    try {
        // Matches "Lobby Cam" whatever the case, and the message names the IP camera as it is
        // stored.
        settings->CheckCameraConflict({QStringLiteral("Webcam"), QStringLiteral("lobby cam")});
        ADD_FAILURE() << "no clash reported";
    } catch (const Exception &error) {
        EXPECT_EQ(error.message(), message);
    }
    // The clashing camera is dropped from the list.
    EXPECT_EQ(listed(*settings), QStringList{"Port"});
    // Once hidden, the same clash raises nothing.
    EXPECT_NO_THROW(settings->CheckCameraConflict({QStringLiteral("lobby cam")}));
    // The hidden name stays hidden across a reload.
    settings->GetCameras();
    EXPECT_EQ(listed(*settings), QStringList{"Port"});
    // The name is matched regardless of case here too, and after this reload the camera is listed
    // again.
    settings->RemoveIgnoredCamera(QStringLiteral("LOBBY CAM"));
    settings->GetCameras();
    EXPECT_EQ(listed(*settings), (QStringList{"Lobby Cam", "Port"}));
    // A camera marked deleted keeps its deletion.
    settings->DeleteCameraAndMark(QStringLiteral("Port"));
    // A camera marked deleted raises no clash and keeps its "-".
    EXPECT_NO_THROW(settings->CheckCameraConflict({QStringLiteral("PORT")}));
    EXPECT_EQ(listed(*settings), (QStringList{"Lobby Cam", "Port-"}));
}

TAMORIX_BOTH_ENGINES(IPCameraSettingsTest);
