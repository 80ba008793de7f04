#pragma once

#include "platform/report/TextLayout.h"

#include <QHash>
#include <QList>
#include <QString>

// Reads the subset of RTF the report wording uses into paragraphs of runs:
// - groups, and the font table (\fonttbl) with \fN and \deffN; \fsN in half-points, the size
//   clamped to 4 to 144 points;
// - \b \i \ul (each ended by a 0 parameter), \ulnone, \plain (back to the base font), \pard,
//   \par, \line, \tab, \ql \qc \qr \qj;
// - \'hh in code page 1252; \uN, after which \ucN characters (1 unless set) are skipped;
//   \{ \} \\ and the quote, dash and bullet words as characters;
// - {\* ...} and destinations that hold no text (colour table, style sheet, pictures, ...) are
//   skipped; other control words are ignored; a blank after a control word is its delimiter.
// CR and LF in the source are ignored. Malformed or cut-short input ends where it ends: nothing
// it holds can make the reader fail or loop.
class RtfReader
{
public:
    // base: the font of text before any font word, and what \plain returns to.
    static QList<RichParagraph> read(const QString &rtf, const ReportFont &base);
    // The paragraphs' text, one line each (tests and close-up checks).
    static QString plainText(const QList<RichParagraph> &paragraphs);

private:
    enum class Destination { Text, FontTable, Skip };
    struct State
    {
        ReportFont font;
        Qt::Alignment alignment = Qt::AlignLeft;
        int unicodeSkip = 1;
        Destination destination = Destination::Text;
    };

    RtfReader(const QString &rtf, const ReportFont &base);

    QList<RichParagraph> read();
    void readControl();
    void readHexCharacter();
    void controlWord(const QString &word, bool hasParameter, int parameter);
    void characterWord(const QString &word);
    void openGroup();
    void closeGroup();
    void text(const QString &characters);
    void fontTableText(QChar c);
    void endFontTableEntry();
    void endParagraph();
    ReportFont plainFont() const;
    QString family(int number) const;

    QString m_source;
    qsizetype m_at = 0;
    ReportFont m_base;
    State m_state;
    QList<State> m_stack;
    QList<RichParagraph> m_paragraphs;
    RichParagraph m_paragraph;
    int m_skipping = 0; // characters still to skip after \u
    QHash<int, QString> m_fonts;
    int m_defaultFont = -1;
    bool m_fontChosen = false; // \f was used in text
    int m_tableFont = -1; // the font table entry being read
    QString m_tableName;
};
