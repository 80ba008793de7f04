/*
 * Tests the device-change helper, the MJPEG parser and the network camera sources, the sources
 * against loopback servers. Device lists are built by names() and printed by describe(). The
 * parser is fed fixed byte streams cut at every possible point. The MJPEG fixture runs a
 * loopback::MjpegServer with three generated JPEG frames and fixed credentials, and builds sources
 * through createIpCameraSource with an authenticator that records each realm it is asked for.
 * Frames are gathered with collect() before start() and read back with waitForFrames(); every test
 * reads state() straight after start(), with no wait in between.
 */
#include "platform/capture/IpCameraSource.h"
#include "platform/capture/MediaPlayerVideoSource.h"
#include "platform/capture/MjpegStreamParser.h"
#include "platform/capture/MjpegVideoSource.h"
#include "platform/capture/VideoSource.h"
#include "support/LoopbackServers.h"
#include "support/WarningRecorder.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QPainter>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

// Splits a comma list; SkipEmptyParts makes "" an empty list rather than a list holding one empty
// name, which the first case relies on.
QStringList names(const char *text)
{
    return QString::fromLatin1(text).split(u',', Qt::SkipEmptyParts);
}

// Writes each change as + or - before the name, joined by commas in the order the function
// returned them, so the expected strings also fix that order, e.g. the removal before the arrival
// in the mixed case.
QString describe(const QList<VideoDeviceChange> &changes)
{
    QStringList parts;
    for (const VideoDeviceChange &change : changes)
        parts << (change.arrival ? QStringLiteral("+") : QStringLiteral("-")) + change.name;
    return parts.join(u',');
}

// A picture whose colour and stripe tell it from the others.
QByteArray jpegFrame(int number, QSize size = QSize(64, 48))
{
    QImage image(size, QImage::Format_RGB32);
    // Frame 2, for example, gets hue 140 and a 4-pixel black stripe at x = 8; at the default
    // 64-pixel width the stripe position repeats every 16 frames.
    image.fill(QColor::fromHsv((number * 70) % 360, 200, 220));
    QPainter(&image).fillRect(number * 4 % size.width(), 0, 4, size.height(), Qt::black);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // JPEG at quality 90 is lossy, so tests compare received frames with a decoding of these same
    // bytes, never with image itself.
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

} // namespace

TEST(VideoDeviceChangesTest, ArrivalsAndRemovalsByName)
{
    // Each case gives the names before and after as comma lists and the expected result in
    // describe()'s form; the duplicate cases show that equal names are counted, not merged.
    const struct
    {
        const char *before;
        const char *after;
        const char *changes;
    } cases[] = {
        {"", "", ""},
        {"", "Webcam A", "+Webcam A"},
        {"Webcam A", "", "-Webcam A"},
        {"Webcam A,Webcam B", "Webcam B,Webcam A", ""},
        {"Webcam A,Webcam B", "Webcam B,Dock Camera", "-Webcam A,+Dock Camera"},
        // Two cameras of one model: one of them went, one more came.
        {"Webcam A,Webcam A", "Webcam A", "-Webcam A"},
        {"Webcam A", "Webcam A,Webcam A", "+Webcam A"},
        // Names are told apart by their letter case, as the system gives them.
        {"webcam a", "Webcam A", "-webcam a,+Webcam A"},
    };
    // Streaming before -> after into the failure message names the failing case.
    for (const auto &c : cases)
        EXPECT_EQ(describe(videoDeviceChanges(names(c.before), names(c.after))), QString::fromLatin1(c.changes))
            << c.before << " -> " << c.after;
}

TEST(MjpegStreamParserTest, TheBoundaryOfTheContentType)
{
    // The parameter name matches in any letter case, quotes around the value are removed, later
    // parameters are ignored, and with no boundary parameter the result is empty.
    const struct
    {
        const char *type;
        const char *boundary;
    } cases[] = {
        {"multipart/x-mixed-replace; boundary=frame", "frame"},
        {"multipart/x-mixed-replace;boundary=\"my frame\"", "my frame"},
        {"multipart/x-mixed-replace; BOUNDARY=--myboundary; charset=x", "--myboundary"},
        {"multipart/x-mixed-replace", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MjpegStreamParser::boundaryOf(c.type), QByteArray(c.boundary)) << c.type;
}

// Every way the bytes can be cut in two gives the same parts.
TEST(MjpegStreamParserTest, PartsHoweverTheBytesArrive)
{
    // The first picture holds part of the boundary text and a line break inside its body, so
    // splitting on a partial match would cut it in two.
    const QByteArray one = "\xff\xd8one--fram\r\n\xff\xd9";
    const QByteArray two = "\xff\xd8two\xff\xd9";
    // The first case spells its second length header in lower case; the third has text before the
    // first delimiter and ends with the closing delimiter.
    const struct
    {
        const char *name;
        QByteArray boundary;
        QByteArray stream;
    } cases[] = {
        {"with lengths", "frame",
         "--frame\r\nContent-Type: image/jpeg\r\nContent-Length: " + QByteArray::number(one.size()) + "\r\n\r\n" + one
             + "\r\n--frame\r\ncontent-length: " + QByteArray::number(two.size()) + "\r\n\r\n" + two + "\r\n"},
        {"without lengths", "frame",
         "--frame\r\nContent-Type: image/jpeg\r\n\r\n" + one + "\r\n--frame\r\nContent-Type: image/jpeg\r\n\r\n" + two
             + "\r\n--frame\r\n"},
        {"a prelude and a boundary given with its dashes", "--cam",
         "HELLO\r\n--cam\r\n\r\n" + one + "\r\n--cam\r\n\r\n" + two + "\r\n--cam--\r\n"},
    };
    for (const auto &c : cases) {
        // cut runs from 0 to the full size inclusive, so at each end one of the two feeds is
        // empty; parts from both feeds are joined before comparing.
        for (qsizetype cut = 0; cut <= c.stream.size(); ++cut) {
            MjpegStreamParser parser(c.boundary);
            QList<QByteArray> parts = parser.feed(c.stream.left(cut));
            parts += parser.feed(c.stream.mid(cut));
            EXPECT_EQ(parts, (QList<QByteArray>{one, two})) << c.name << " cut at " << cut;
        }
        // A fresh parser fed one byte at a time has every delimiter and header split across many
        // feeds.
        MjpegStreamParser parser(c.boundary);
        QList<QByteArray> parts;
        for (const char byte : c.stream)
            parts += parser.feed(QByteArray(1, byte));
        EXPECT_EQ(parts, (QList<QByteArray>{one, two})) << c.name << " byte by byte";
    }
}

// The server serves the same three frames in every test and asks for viewer / s3cret!; tests
// change server fields before building a source.
class MjpegVideoSourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i)
            server.frames << jpegFrame(i);
        server.user = "viewer";
        server.password = "s3cret!";
    }

    // The authenticator appends each realm it is asked for to realms and answers with the given
    // pair, so tests can count how often credentials were requested.
    std::unique_ptr<VideoSource> source(const QString &url, const QString &user, const QString &password)
    {
        auto made = createIpCameraSource(QUrl(url));
        made->setAuthenticator([this, user, password](const QString &realm, QString &userName, QString &secret) {
            realms << realm;
            userName = user;
            secret = password;
        });
        return made;
    }

    // The frames the source delivers from now on, until there are count of them or the time is up.
    static std::shared_ptr<QList<QImage>> collect(VideoSource &camera)
    {
        // The list is owned by a shared_ptr captured in the slot, so it outlives this call; the
        // connection is never removed and keeps appending for the camera's lifetime.
        auto received = std::make_shared<QList<QImage>>();
        QObject::connect(&camera, &VideoSource::frameArrived, [received](const QImage &frame) { *received << frame; });
        return received;
    }
    static QList<QImage> waitForFrames(const std::shared_ptr<QList<QImage>> &received, int count)
    {
        // Waits at most 5000 ms and returns whatever arrived, possibly fewer than count, so the
        // caller checks the size.
        loopback::waitFor([&] { return received->size() >= count; }, 5000);
        return *received;
    }

    static QImage decoded(const QByteArray &jpeg) { return QImage::fromData(jpeg, "JPEG"); }

    loopback::MjpegServer server;
    QStringList realms;
};

TEST_F(MjpegVideoSourceTest, TheRightCredentialsGiveTheFramesInTurn)
{
    const auto camera = source(server.url(), QStringLiteral("viewer"), QStringLiteral("s3cret!"));
    // The loopback MJPEG server's address must yield the MjpegVideoSource type.
    EXPECT_TRUE(dynamic_cast<MjpegVideoSource *>(camera.get()));
    const auto received = collect(*camera);
    camera->start();
    // errorString() is printed only when the assertion fails, to show why the connection did not
    // come up.
    ASSERT_EQ(camera->state(), VideoSource::Running)
        << qPrintable(static_cast<MjpegVideoSource &>(*camera).errorString());
    // Exactly one credential request, for the realm the loopback server names.
    EXPECT_EQ(realms, QStringList{QStringLiteral("camera")});
    EXPECT_EQ(camera->videoSize(), QSize(64, 48));
    const QList<QImage> frames = waitForFrames(received, 3);
    ASSERT_EQ(frames.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(frames.at(i), decoded(server.frames.at(i))) << i;
    // lastFrame() must equal the final frame that was emitted.
    EXPECT_EQ(camera->lastFrame(), frames.last());

    // Paused, the last frame stays; stopped, nothing runs.
    camera->pause();
    EXPECT_EQ(camera->state(), VideoSource::Paused);
    camera->resume();
    EXPECT_EQ(camera->state(), VideoSource::Running);
    camera->stop();
    EXPECT_EQ(camera->state(), VideoSource::NotRunning);
}

TEST_F(MjpegVideoSourceTest, AWrongPasswordIsSentOnceAndLeavesItNotRunning)
{
    WarningRecorder warnings;
    const auto camera = source(server.url(), QStringLiteral("viewer"), QStringLiteral("wrong-pass"));
    camera->start();
    EXPECT_EQ(camera->state(), VideoSource::NotRunning);
    EXPECT_TRUE(camera->lastFrame().isNull());
    EXPECT_EQ(realms.size(), 1);
    // The first request goes out without an Authorization header and the second carries Basic
    // credentials; after that refusal no third request is made.
    EXPECT_EQ(server.authorizations,
              (QList<QByteArray>{QByteArray(), "Basic " + QByteArray("viewer:wrong-pass").toBase64()}));
    // The refused password must not appear in any recorded warning.
    EXPECT_FALSE(warnings.messages().join(u'\n').contains(QStringLiteral("wrong-pass")));
}

TEST_F(MjpegVideoSourceTest, ASilentCameraLeavesItNotRunningAfterTheTimeOut)
{
    server.silent = true;
    const auto camera = source(server.url(), QStringLiteral("viewer"), QStringLiteral("s3cret!"));
    camera->setConnectionTimeout(300);
    QElapsedTimer waited;
    waited.start();
    camera->start();
    EXPECT_EQ(camera->state(), VideoSource::NotRunning);
    // 250 ms as the lower bound for a 300 ms timeout leaves slack for timer rounding.
    EXPECT_GE(waited.elapsed(), 250);
    // With no reply there was no challenge, so only the first request was ever sent.
    EXPECT_EQ(server.authorizations.size(), 1);
}

TEST_F(MjpegVideoSourceTest, DelimitersSplitAcrossReadsStillGiveWholeFrames)
{
    for (const bool withLength : {true, false}) {
        loopback::MjpegServer chunked;
        chunked.frames = server.frames;
        // The server writes in 7-byte pieces, so delimiters and headers straddle reads; the loop
        // runs once with length headers and once without.
        chunked.chunkSize = 7;
        chunked.withLength = withLength;
        auto camera = createIpCameraSource(QUrl(chunked.url()));
        const auto received = collect(*camera);
        camera->start();
        ASSERT_EQ(camera->state(), VideoSource::Running) << withLength;
        const QList<QImage> frames = waitForFrames(received, 3);
        ASSERT_EQ(frames.size(), 3) << withLength;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(frames.at(i), decoded(server.frames.at(i))) << i << " " << withLength;
    }
}

// Credentials in the address reach the camera and never the warnings.
TEST_F(MjpegVideoSourceTest, AnAddressIsNeverWrittenWithItsPassword)
{
    WarningRecorder warnings;
    // The server expects another password, so the one in the address is refused, which produces an
    // error string to inspect.
    server.password = "other";
    QUrl url(server.url());
    url.setUserName(QStringLiteral("viewer"));
    url.setPassword(QStringLiteral("Pa55word"));
    MjpegVideoSource camera(url);
    camera.start();
    EXPECT_EQ(camera.state(), VideoSource::NotRunning);
    EXPECT_FALSE(camera.errorString().isEmpty());
    // Warnings and errorString() are checked together: the host must appear in them, the password
    // must not.
    const QString written = warnings.messages().join(u'\n') + camera.errorString();
    EXPECT_FALSE(written.contains(QStringLiteral("Pa55word"))) << qPrintable(written);
    EXPECT_TRUE(written.contains(QStringLiteral("127.0.0.1"))) << qPrintable(written);
}

TEST_F(MjpegVideoSourceTest, ASinglePictureIsOneFrameAndOtherAnswersRunNothing)
{
    // single makes the server answer with one picture instead of a stream, and start() must
    // already have decoded it into lastFrame().
    server.single = true;
    const auto camera =
        source(server.url(QStringLiteral("/snapshot.jpg")), QStringLiteral("viewer"), QStringLiteral("s3cret!"));
    camera->start();
    EXPECT_EQ(camera->state(), VideoSource::Running);
    EXPECT_EQ(camera->lastFrame(), decoded(server.frames.at(0)));

    // The loopback web server's answer is "OK" as text: no picture.
    loopback::HttpServer text;
    auto other = createIpCameraSource(QUrl(QStringLiteral("http://127.0.0.1:%1/snapshot.jpg").arg(text.port())));
    // A text reply is not a picture, so the source stays stopped after a single request, with no
    // retry.
    other->start();
    EXPECT_EQ(other->state(), VideoSource::NotRunning);
    EXPECT_EQ(text.requests.size(), 1);
}

TEST(MediaPlayerVideoSourceTest, AStreamThatCannotBePlayedLeavesItNotRunning)
{
    // Listening and then closing gives a local port that nothing answers on.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const quint16 port = closed.serverPort();
    closed.close();
    WarningRecorder warnings;
    auto camera = createIpCameraSource(QUrl(QStringLiteral("rtsp://127.0.0.1:%1/stream").arg(port)));
    // An rtsp address selects the media-player source instead of the MJPEG one.
    ASSERT_TRUE(dynamic_cast<MediaPlayerVideoSource *>(camera.get()));
    camera->setAuthenticator([](const QString &, QString &user, QString &password) {
        user = QStringLiteral("viewer");
        password = QStringLiteral("Pa55word");
    });
    // A short timeout keeps the failed start on the dead port brief.
    camera->setConnectionTimeout(500);
    camera->start();
    EXPECT_EQ(camera->state(), VideoSource::NotRunning);
    // The authenticator hands out a password, and no warning may contain it.
    EXPECT_FALSE(warnings.messages().join(u'\n').contains(QStringLiteral("Pa55word")));
}
