#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// An INI file read whole into memory, with the suite's rules: section and key names compare
// without regard to case; a value is the text after the first "=" (no quotes or escapes are
// interpreted); lines are trimmed, as are names and values; ";" starts a comment line; for
// a key given twice the first counts. Never writes. A missing or unreadable file reads empty.
class IniFile
{
public:
    static IniFile load(const QString &fileName);
    static IniFile fromText(const QString &text);

    QString fileName() const { return m_fileName; }

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    QStringList sections() const;
    QStringList keys(const QString &section) const;

    QString readString(const QString &section, const QString &key, const QString &defaultValue = QString()) const;
    // A decimal (or "$"/"0x" hexadecimal) number; the default for text that is no number.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    // A number: 0 false, any other true; text that is no number gives the default.
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;

private:
    struct Section
    {
        QString name;
        QList<QPair<QString, QString>> values;
    };
    const Section *section(const QString &name) const;

    QString m_fileName;
    QList<Section> m_sections;
};
