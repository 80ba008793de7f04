/*
 * Scans with SaneScanner from SANE's test back end and checks the result against what scanimage
 * reads from the same device with the same options. It also covers option values and choices,
 * refused values, errors, feeder pages, pixels lost at line ends, solid pictures and cancelling
 * from another thread. Each test calls useSaneTestBackend before making its scanner. Each scan
 * opens a device into a source, sets options on that source, then calls scanPage, which returns a
 * QImage or throws ScannerError.
 */
#include "platform/capture/SaneScanner.h"
#include "support/SaneTestBackend.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRgba64>
#include <QThread>
#include <gtest/gtest.h>

namespace {

using Options = QList<std::pair<QString, QVariant>>;

// The page that scanimage (SANE's own front end) reads from the device with the options, as PNM.
// scanimage now and then hangs in the test back end's reader thread as it ends (a lock left held
// in the C library): a run that does not end in 15 seconds is killed and made again.
QByteArray scanimagePage(const QString &device, const Options &options)
{
    // Each option becomes one "--name=value" argument. A bool is written as yes or no, so
    // {"three-pass", true} gives "--three-pass=yes"; other values use toString, so {"depth", 16}
    // gives "--depth=16".
    QStringList arguments{QStringLiteral("-d"), device, QStringLiteral("--format=pnm")};
    for (const auto &[name, value] : options)
        arguments << QStringLiteral("--%1=%2").arg(
            name, value.typeId() == QMetaType::Bool ? (value.toBool() ? "yes" : "no") : value.toString());
    QString failure;
    // A run that times out or exits non-zero is killed and waited for before its QProcess goes out
    // of scope. Then a fresh process is started, up to three in all.
    for (int attempt = 0; attempt < 3; ++attempt) {
        QProcess scanimage;
        scanimage.start(QStringLiteral("scanimage"), arguments);
        if (scanimage.waitForFinished(15000) && scanimage.exitCode() == 0)
            return scanimage.readAllStandardOutput();
        failure = QString::fromLocal8Bit(scanimage.readAllStandardError());
        scanimage.kill();
        scanimage.waitForFinished();
    }
    // After three failures only the last run's error output is reported. The empty page returned
    // makes QImage::fromData give a null image, which the caller's ASSERT_FALSE then rejects.
    ADD_FAILURE() << "scanimage failed: " << failure.toStdString();
    return {};
}

// A fresh source is opened on every call and the options are set in list order. This is why the
// cases list "mode" before "three-pass": three-pass is inactive until the mode is colour.
QImage scanPage(SaneScanner &scanner, const QString &device, const Options &options)
{
    const auto source = scanner.open(device);
    for (const auto &[name, value] : options)
        source->setOption(name, value);
    return source->scanPage();
}

// The 16-bit samples of a 16-bit PNM (big-endian after the header), or of a 16-bit image.
QList<quint16> samples16(const QByteArray &pnm)
{
    // Parsing starts at index 2, just past the two-byte magic number. It assumes a complete
    // header: three numbers with whitespace and '#' comment lines between them.
    int fields = 0;
    qsizetype at = 2;
    while (fields < 3) { // width, height, largest value; comments between
        while (QChar(pnm.at(at)).isSpace())
            ++at;
        if (pnm.at(at) == '#') {
            // This jumps to the newline ending the comment, and the whitespace skip on the next
            // pass steps over it.
            at = pnm.indexOf('\n', at);
            continue;
        }
        while (QChar(pnm.at(at)).isDigit())
            ++at;
        ++fields;
    }
    // This skips the single whitespace byte after the largest value, where the samples begin. Each
    // pair of bytes then makes one big-endian sample: 0x01 0x02 gives 258.
    ++at;
    QList<quint16> samples;
    for (; at + 1 < pnm.size(); at += 2)
        samples.append(quint16(uchar(pnm.at(at)) << 8 | uchar(pnm.at(at + 1))));
    return samples;
}

QList<quint16> samples16(const QImage &image)
{
    QList<quint16> samples;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // A 16-bit grey image gives one sample per pixel. Any other image is read as QRgba64
            // and gives red, green and blue, matching PNM's colour sample order with alpha
            // dropped. The caller uses this only for images whose depth is neither 8 nor 32.
            if (image.format() == QImage::Format_Grayscale16) {
                samples.append(reinterpret_cast<const quint16 *>(image.constScanLine(y))[x]);
            } else {
                const QRgba64 pixel = reinterpret_cast<const QRgba64 *>(image.constScanLine(y))[x];
                samples << pixel.red() << pixel.green() << pixel.blue();
            }
        }
    }
    return samples;
}

// Whether every pixel of the image is the colour.
bool allPixels(const QImage &image, QRgb color)
{
    // Converting to RGB32 lets an image of any format be compared with a qRgb colour.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            if (rgb.pixel(x, y) != color)
                return false;
    // A null image has no pixels, so without this check it would pass vacuously.
    return !rgb.isNull();
}

} // namespace

TEST(SaneScanner, ListsTheTestDevicesAndNothingWithoutBackEnds)
{
    useSaneTestBackend();
    {
        // The first scanner lives in its own block and is destroyed before useSaneTestBackend is
        // called again and the second scanner is made.
        SaneScanner scanner;
        ASSERT_TRUE(scanner.isInstalled());
        EXPECT_EQ(scanner.devices(), (QList<ScannerDevice>{{"test:0", "Noname", "frontend-tester"},
                                                           {"test:1", "Noname", "frontend-tester"}}));
    }
    useSaneTestBackend("");
    SaneScanner scanner;
    EXPECT_TRUE(scanner.devices().isEmpty());
}

TEST(SaneScanner, AMissingLibraryIsNotInstalled)
{
    // With a library name that cannot be loaded, devices() throws with a fixed message and open()
    // throws as well.
    SaneScanner scanner(QStringLiteral("no-such-sane-library"));
    EXPECT_FALSE(scanner.isInstalled());
    try {
        scanner.devices();
        ADD_FAILURE() << "no error";
    } catch (const ScannerError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("SANE is not installed."));
    }
    EXPECT_THROW(scanner.open(QStringLiteral("test:0")), ScannerError);
}

TEST(SaneScanner, OptionsGiveTheirValuesAndChoicesAndRefuseBadValues)
{
    useSaneTestBackend();
    SaneScanner scanner;
    const auto source = scanner.open(QStringLiteral("test:1"));
    const std::optional<ScannerOption> mode = source->option(QStringLiteral("mode"));
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->value, QVariant(QStringLiteral("Gray")));
    EXPECT_EQ(mode->choices, (QVariantList{QStringLiteral("Gray"), QStringLiteral("Color")}));
    const std::optional<ScannerOption> resolution = source->option(QStringLiteral("resolution"));
    ASSERT_TRUE(resolution);
    EXPECT_EQ(resolution->value.toDouble(), 50.0);
    EXPECT_TRUE(resolution->choices.isEmpty());
    EXPECT_EQ(resolution->minimum, 1.0);
    EXPECT_EQ(resolution->maximum, 1200.0);
    const std::optional<ScannerOption> depth = source->option(QStringLiteral("depth"));
    ASSERT_TRUE(depth);
    EXPECT_EQ(depth->choices, (QVariantList{1, 8, 16}));
    // Inactive until the mode is colour.
    EXPECT_FALSE(source->option(QStringLiteral("three-pass")));
    source->setOption(QStringLiteral("mode"), QStringLiteral("Color"));
    EXPECT_EQ(source->option(QStringLiteral("three-pass"))->value, QVariant(false));
    EXPECT_FALSE(source->option(QStringLiteral("no-such-option")));

    try {
        source->setOption(QStringLiteral("mode"), QStringLiteral("Sepia"));
        ADD_FAILURE() << "no error";
    } catch (const ScannerError &error) {
        // The message names the device, the option and the quoted value, then SANE's status text.
        EXPECT_EQ(error.message(),
                  QStringLiteral("The scanner \"test:1\" refused mode = \"Sepia\": Invalid argument."));
    }
    EXPECT_THROW(source->setOption(QStringLiteral("no-such-option"), 1), ScannerError);
    EXPECT_THROW(scanner.open(QStringLiteral("test:7")), ScannerError);
}

TEST(SaneScanner, FramesBecomeTheImageSANEsOwnFrontEndReads)
{
    useSaneTestBackend();
    const QString colorPattern = QStringLiteral("Color pattern");
    const struct
    {
        const char *name;
        Options options;
        QImage::Format format;
    } cases[] = {
        {"grey 8", {{"test-picture", colorPattern}}, QImage::Format_Grayscale8},
        {"grey 1", {{"depth", 1}, {"test-picture", colorPattern}}, QImage::Format_Grayscale8},
        {"grey 16", {{"depth", 16}, {"test-picture", colorPattern}}, QImage::Format_Grayscale16},
        {"colour 8", {{"mode", "Color"}, {"test-picture", colorPattern}}, QImage::Format_RGB32},
        {"colour 16", {{"mode", "Color"}, {"depth", 16}, {"test-picture", colorPattern}}, QImage::Format_RGBX64},
        {"three-pass",
         {{"mode", "Color"}, {"three-pass", true}, {"three-pass-order", "GBR"}, {"test-picture", colorPattern}},
         QImage::Format_RGB32},
        {"hand scanner, lines unknown",
         {{"hand-scanner", true}, {"test-picture", QStringLiteral("Grid")}},
         QImage::Format_Grayscale8},
        {"small reads",
         {{"read-limit", true}, {"read-limit-size", 77}, {"test-picture", colorPattern}},
         QImage::Format_Grayscale8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QImage scanned;
        {
            // The scanner is destroyed at the end of this block, so the device is closed before
            // scanimage opens it.
            SaneScanner scanner;
            scanned = scanPage(scanner, QStringLiteral("test:0"), c.options);
        }
        const QByteArray pnm = scanimagePage(QStringLiteral("test:0"), c.options);
        const QImage expected = QImage::fromData(pnm);
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(scanned.format(), c.format);
        EXPECT_EQ(scanned.size(), expected.size());
        // 8- and 32-bit images are compared after conversion to RGB32. 16-bit ones are compared
        // sample by sample against the PNM bytes, since converting them would drop the low byte of
        // each sample. The "grey 1" case expects 1-bit frames to come out as 8-bit grey.
        if (scanned.depth() == 8 || scanned.depth() == 32)
            EXPECT_TRUE(scanned.convertToFormat(QImage::Format_RGB32)
                        == expected.convertToFormat(QImage::Format_RGB32));
        else
            EXPECT_EQ(samples16(scanned), samples16(pnm));
    }
}

// Pixels the scanner drops at the end of each line are not shown; the lines stay in step.
TEST(SaneScanner, LostPixelsAtLineEndsAreCutOff)
{
    useSaneTestBackend();
    SaneScanner scanner;
    const QImage whole = scanPage(scanner, QStringLiteral("test:0"), {{"test-picture", "Color pattern"}});
    const QImage cut =
        scanPage(scanner, QStringLiteral("test:0"), {{"ppl-loss", 5}, {"test-picture", "Color pattern"}});
    // The full page is 157 pixels wide, so losing 5 per line leaves 152. The cut page must equal
    // the whole page's left 152 columns; if the dropped pixels were not cut off, the lines would
    // drift out of step.
    EXPECT_EQ(cut.size(), QSize(152, 196));
    EXPECT_TRUE(cut == whole.copy(0, 0, 152, 196));
}

TEST(SaneScanner, SolidPicturesAreBlackAndWhite)
{
    useSaneTestBackend();
    SaneScanner scanner;
    // The device keeps its options from one opening to the next: each scan sets them all.
    const struct
    {
        int depth;
        const char *picture;
        QRgb color;
    } cases[] = {{8, "Solid black", qRgb(0, 0, 0)},
                 {8, "Solid white", qRgb(255, 255, 255)},
                 {1, "Solid black", qRgb(0, 0, 0)},
                 {1, "Solid white", qRgb(255, 255, 255)}};
    for (const auto &c : cases) {
        const QImage page =
            scanPage(scanner, QStringLiteral("test:0"), {{"depth", c.depth}, {"test-picture", c.picture}});
        // The 1-bit cases must give the same size and colours as the 8-bit ones.
        EXPECT_EQ(page.size(), QSize(157, 196));
        EXPECT_TRUE(allPixels(page, c.color)) << c.depth << " " << c.picture;
    }
}

TEST(SaneScanner, AFeederGivesOnePagePerScan)
{
    useSaneTestBackend();
    SaneScanner scanner;
    const auto source = scanner.open(QStringLiteral("test:0"));
    source->setOption(QStringLiteral("source"), QStringLiteral("Automatic Document Feeder"));
    // The same source scans three times, and every feeder page must come out full size.
    for (int page = 0; page < 3; ++page)
        EXPECT_EQ(source->scanPage().size(), QSize(157, 196)) << page;
}

TEST(SaneScanner, AFailingReadRaisesSANEsText)
{
    useSaneTestBackend();
    SaneScanner scanner;
    const auto source = scanner.open(QStringLiteral("test:0"));
    source->setOption(QStringLiteral("read-return-value"), QStringLiteral("SANE_STATUS_JAMMED"));
    try {
        source->scanPage();
        ADD_FAILURE() << "no error";
    } catch (const ScannerError &error) {
        // The message names the device and carries SANE's text for the status the read returned.
        EXPECT_EQ(error.message(), QStringLiteral("The scanner \"test:0\" failed: Document feeder jammed."));
    }
    // The scanner is usable again.
    source->setOption(QStringLiteral("read-return-value"), QStringLiteral("Default"));
    EXPECT_EQ(source->scanPage().size(), QSize(157, 196));
}

TEST(SaneScanner, CancelFromAnotherThreadEndsTheScanWithoutAnImage)
{
    useSaneTestBackend();
    SaneScanner scanner;
    const auto source = scanner.open(QStringLiteral("test:0"));
    // A page at 600 dpi, 0.2 s between its pieces: about 45 s unless cancelled.
    source->setOption(QStringLiteral("resolution"), 600);
    source->setOption(QStringLiteral("read-delay"), true);
    source->setOption(QStringLiteral("read-delay-duration"), 200000);
    // page starts as a non-null image, so finding it null afterwards shows that scanPage returned
    // a null image and did not simply leave page untouched.
    QImage page = QImage(1, 1, QImage::Format_RGB32);
    QElapsedTimer elapsed;
    elapsed.start();
    std::unique_ptr<QThread> worker(QThread::create([&] { page = source->scanPage(); }));
    worker->start();
    // The pause lets the worker get into the scan before cancel is called.
    QThread::msleep(300);
    source->cancel();
    // The worker is joined before page is read, because the lambda writes page by reference.
    // Finishing well under 10 s shows the cancel ended the roughly 45 s scan early.
    ASSERT_TRUE(worker->wait(10000));
    EXPECT_TRUE(page.isNull());
    EXPECT_LT(elapsed.elapsed(), 10000);
}
