#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QList>

// Turns the frames a scanner delivers into one image: grey frames of 1 bit (a set bit is black),
// 8 or 16 bits a sample; colour frames of 8 or 16 bits a sample, interleaved in one frame or one
// frame per colour (a three-pass scanner). 16-bit samples come in the machine's byte order and
// give a 16-bit image. A frame that does not know its line count takes as many whole lines as
// arrive. Frames it cannot turn into an image raise ScannerError.
class ScanFrameAssembler
{
public:
    enum class Format { Gray, RGB, Red, Green, Blue };

    struct Frame
    {
        Format format = Format::Gray;
        int bytesPerLine = 0;
        int pixelsPerLine = 0;
        int lines = -1; // -1: unknown until the data ends
        int depth = 8;
    };

    // Starts the next frame; the bytes that follow belong to it.
    void beginFrame(const Frame &frame);
    void append(QByteArrayView bytes);
    // The image of the frames so far; null when none holds a whole line.
    QImage image() const;

private:
    struct Received
    {
        Frame frame;
        QByteArray bytes;
        int lineCount() const;
    };

    QImage grayImage(const Received &gray) const;
    QImage interleavedColorImage(const Received &rgb) const;
    QImage separateColorImage() const;

    QList<Received> m_frames;
};
