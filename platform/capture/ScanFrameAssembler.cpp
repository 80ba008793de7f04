/*
 * Collects the raw bytes of each scanner frame and turns them into a QImage on request. beginFrame
 * checks a frame's depth and line geometry and opens a new byte buffer, append adds bytes to the
 * newest buffer, and image() chooses grey, interleaved-colour or three-pass conversion from the
 * first frame's format. Only whole lines are converted, so image() can be called while data is
 * still arriving. Both colour paths read samples through sampleAt and build the picture with
 * colorImage.
 */
#include "platform/capture/ScanFrameAssembler.h"

#include "platform/capture/Scanner.h"

#include <QRgba64>
#include <algorithm>
#include <cstring>

namespace {

// The index-th sample of a line at the given depth.
quint16 sampleAt(const uchar *line, int index, int depth)
{
    switch (depth) {
    case 1:
        // Bits are packed most significant first: index 10 is in byte 1 at shift 7 - 2 = 5.
        return (line[index / 8] >> (7 - index % 8)) & 1;
    case 8:
        return line[index];
    // Any other depth is read as 16 bits, which checkDepth limits to 16, in the machine's byte
    // order.
    default: {
        quint16 sample;
        std::memcpy(&sample, line + 2 * index, sizeof sample);
        return sample;
    }
    }
}

void checkDepth(int depth, bool color)
{
    // Colour frames at 1 bit are refused because colorImage has no 1-bit path.
    if (depth == 8 || depth == 16 || (depth == 1 && !color))
        return;
    throw ScannerError(QStringLiteral("The scanner delivers %1 %2-bit frames, which cannot be shown as an image.")
                           .arg(color ? QStringLiteral("colour") : QStringLiteral("grey"))
                           .arg(depth));
}

// A colour image of the given size whose samples come from sample(line, x, channel).
template<typename Sample>
QImage colorImage(int width, int lines, bool deep, Sample sample)
{
    // 8-bit samples fit qRgb directly; 16-bit samples keep their full range in RGBX64 with opaque
    // alpha.
    QImage image(width, lines, deep ? QImage::Format_RGBX64 : QImage::Format_RGB32);
    for (int y = 0; y < lines; ++y) {
        for (int x = 0; x < width; ++x) {
            const quint16 r = sample(y, x, 0);
            const quint16 g = sample(y, x, 1);
            const quint16 b = sample(y, x, 2);
            if (deep)
                reinterpret_cast<QRgba64 *>(image.scanLine(y))[x] = QRgba64::fromRgba64(r, g, b, 0xffff);
            else
                reinterpret_cast<QRgb *>(image.scanLine(y))[x] = qRgb(r, g, b);
        }
    }
    return image;
}

} // namespace

int ScanFrameAssembler::Received::lineCount() const
{
    if (frame.bytesPerLine <= 0)
        return 0;
    // Only whole lines count, and a known line count caps them: with 100 bytes a line, 250 bytes
    // give 2 lines, or 1 if the frame reports 1 line.
    const int arrived = int(bytes.size() / frame.bytesPerLine);
    return frame.lines < 0 ? arrived : std::min(arrived, frame.lines);
}

void ScanFrameAssembler::beginFrame(const Frame &frame)
{
    const bool color = frame.format != Format::Gray;
    checkDepth(frame.depth, color);
    const int samplesPerPixel = frame.format == Format::RGB ? 3 : 1;
    // The bits a line needs must fit in bytesPerLine: 100 RGB pixels at 8 bits need 2400 bits, so
    // 300 bytes pass and 299 are refused. The products are taken in 64 bits so large values cannot
    // overflow.
    if (frame.pixelsPerLine <= 0
        || qint64(frame.pixelsPerLine) * samplesPerPixel * frame.depth > qint64(frame.bytesPerLine) * 8)
        throw ScannerError(QStringLiteral("The scanner reports %1 pixels in lines of %2 bytes.")
                               .arg(frame.pixelsPerLine)
                               .arg(frame.bytesPerLine));
    // append always writes to the last entry, so beginFrame must come first for every frame.
    m_frames.append({frame, {}});
}

void ScanFrameAssembler::append(QByteArrayView bytes)
{
    Q_ASSERT(!m_frames.isEmpty());
    m_frames.last().bytes.append(bytes);
}

QImage ScanFrameAssembler::image() const
{
    if (m_frames.isEmpty())
        return {};
    const Received &first = m_frames.constFirst();
    // Red, Green and Blue frames all go to the three-pass path, which checks the other frames.
    switch (first.frame.format) {
    case Format::Gray:
        return grayImage(first);
    case Format::RGB:
        return interleavedColorImage(first);
    default:
        return separateColorImage();
    }
}

QImage ScanFrameAssembler::grayImage(const Received &gray) const
{
    const Frame &frame = gray.frame;
    const int lines = gray.lineCount();
    if (lines == 0)
        return {};
    const bool deep = frame.depth == 16;
    QImage image(frame.pixelsPerLine, lines, deep ? QImage::Format_Grayscale16 : QImage::Format_Grayscale8);
    for (int y = 0; y < lines; ++y) {
        const auto *line = reinterpret_cast<const uchar *>(gray.bytes.constData()) + qsizetype(y) * frame.bytesPerLine;
        if (deep) {
            auto *target = reinterpret_cast<quint16 *>(image.scanLine(y));
            for (int x = 0; x < frame.pixelsPerLine; ++x)
                target[x] = sampleAt(line, x, 16);
        } else {
            uchar *target = image.scanLine(y);
            for (int x = 0; x < frame.pixelsPerLine; ++x) {
                const quint16 sample = sampleAt(line, x, frame.depth);
                // A set bit is black, so it becomes 0 and a clear bit becomes 255.
                target[x] = frame.depth == 1 ? (sample ? 0 : 255) : uchar(sample);
            }
        }
    }
    return image;
}

QImage ScanFrameAssembler::interleavedColorImage(const Received &rgb) const
{
    const Frame &frame = rgb.frame;
    const int lines = rgb.lineCount();
    if (lines == 0)
        return {};
    const auto *bytes = reinterpret_cast<const uchar *>(rgb.bytes.constData());
    return colorImage(frame.pixelsPerLine, lines, frame.depth == 16, [&](int y, int x, int channel) {
        // The three samples of a pixel lie side by side, so pixel x's channel c is sample 3x + c.
        return sampleAt(bytes + qsizetype(y) * frame.bytesPerLine, 3 * x + channel, frame.depth);
    });
}

// One frame per colour, in whatever order the scanner sends them.
QImage ScanFrameAssembler::separateColorImage() const
{
    const Received *channels[3] = {};
    for (const Received &received : m_frames) {
        // This relies on the enum order Red, Green, Blue, giving 0, 1 and 2. Gray and RGB come out
        // negative and are refused here.
        const int channel = int(received.frame.format) - int(Format::Red);
        if (channel < 0 || channel > 2 || channels[channel])
            throw ScannerError(QStringLiteral("The scanner mixes frame formats in one scan."));
        channels[channel] = &received;
    }
    if (!channels[0] || !channels[1] || !channels[2])
        throw ScannerError(QStringLiteral("The scanner sent fewer than three colour frames."));
    const Frame &frame = channels[0]->frame;
    int lines = channels[0]->lineCount();
    for (const Received *channel : channels) {
        if (channel->frame.pixelsPerLine != frame.pixelsPerLine || channel->frame.depth != frame.depth)
            throw ScannerError(QStringLiteral("The scanner's colour frames differ in size."));
        // The image covers only the lines all three frames hold: after 10, 10 and 4 lines it has
        // 4.
        lines = std::min(lines, channel->lineCount());
    }
    if (lines == 0)
        return {};
    return colorImage(frame.pixelsPerLine, lines, frame.depth == 16, [&](int y, int x, int channel) {
        const Received &received = *channels[channel];
        const auto *bytes = reinterpret_cast<const uchar *>(received.bytes.constData());
        // Each of these frames holds one sample a pixel, so x is the sample index itself.
        return sampleAt(bytes + qsizetype(y) * received.frame.bytesPerLine, x, frame.depth);
    });
}
