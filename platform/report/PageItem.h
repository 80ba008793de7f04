#pragma once

#include "platform/report/ReportFont.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <variant>

// One piece of a text line: its text in one font, starting at x (from the item's left).
struct TextRun
{
    QString text;
    ReportFont font;
    int x = 0;
};

// One printed line of a text item; its baseline and bottom are measured from the item's top.
struct TextLine
{
    QList<TextRun> runs;
    int baseline = 0;
    int bottom = 0;
};

// Text laid out at generation: wrapping, alignment and tabs are already run offsets, so whoever
// draws it never measures.
struct PageText
{
    QList<TextLine> lines;
    Qt::Alignment alignment = Qt::AlignLeft;
    QColor colour = Qt::black;
    bool clip = true;
};

struct PageLine
{
    QPoint from;
    QPoint to;
    int penWidth = 0;
};

struct PageRect
{
    int penWidth = 0;
    QColor penColour = Qt::black;
    QColor fill = Qt::transparent;
};

// A picture drawn into target, the part of the item's rect that the picture fills.
struct PageImage
{
    QImage picture;
    QRect target;
};

struct PageCheckBox
{
    bool checked = false;
};

// One positioned item of a generated page. Coordinates are hundredths of a millimetre from the
// paper's top left.
struct PageItem
{
    enum class Kind { Text, Line, Rect, Image, CheckBox };

    QString name; // the component's name
    QString band;
    int row = -1; // the pipeline row of the band instance, -1 for none
    QRect rect;
    std::variant<PageText, PageLine, PageRect, PageImage, PageCheckBox> content;

    Kind kind() const { return Kind(content.index()); }
    const PageText *text() const { return std::get_if<PageText>(&content); }
    PageText *text() { return std::get_if<PageText>(&content); }
    // The text's lines joined by "\n", the runs of a line joined without separator.
    QString plainText() const;
    void translate(int dx, int dy);
};
