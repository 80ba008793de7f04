/*
 * Parses INI text into an ordered list of sections, each an ordered list of key-value pairs, and
 * answers every lookup by a case-blind linear scan, first through section() and then through the
 * keys, stopping at the first match. load only reads the file and hands the text to fromText;
 * readBool builds on readInteger, which builds on readString.
 */
#include "platform/system/IniFile.h"

#include <QFile>

IniFile IniFile::load(const QString &fileName)
{
    QFile file(fileName);
    IniFile ini;
    if (file.open(QIODevice::ReadOnly)) {
        QByteArray bytes = file.readAll();
        // A leading UTF-8 byte order mark is dropped; left in, it would sit before the first
        // line's "[" and that header would not be recognised.
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        ini = fromText(QString::fromUtf8(bytes));
    }
    ini.m_fileName = fileName;
    return ini;
}

IniFile IniFile::fromText(const QString &text)
{
    IniFile ini;
    Section *current = nullptr;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            // A header naming a section already seen, in any case, reopens it, so its keys join
            // the earlier ones: "[Main]" and a later "[MAIN]" make one section named Main.
            current = nullptr;
            for (Section &existing : ini.m_sections) {
                if (existing.name.compare(name, Qt::CaseInsensitive) == 0)
                    current = &existing;
            }
            if (!current) {
                ini.m_sections.append({name, {}});
                current = &ini.m_sections.last();
            }
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Keys before the first header, and lines with nothing before "=" ("=x") or no "=" at all,
        // are dropped.
        if (!current || equals <= 0)
            continue;
        // The split is at the first "=": "a = b=c" gives key "a" and value "b=c".
        current->values.append({line.left(equals).trimmed(), line.mid(equals + 1).trimmed()});
    }
    return ini;
}

const IniFile::Section *IniFile::section(const QString &name) const
{
    for (const Section &s : m_sections) {
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    }
    return nullptr;
}

bool IniFile::sectionExists(const QString &name) const
{
    return section(name) != nullptr;
}

bool IniFile::valueExists(const QString &sectionName, const QString &key) const
{
    if (const Section *s = section(sectionName)) {
        for (const auto &value : s->values) {
            if (value.first.compare(key, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const Section &s : m_sections)
        names << s.name;
    return names;
}

QStringList IniFile::keys(const QString &sectionName) const
{
    QStringList names;
    if (const Section *s = section(sectionName)) {
        for (const auto &value : s->values)
            names << value.first;
    }
    return names;
}

QString IniFile::readString(const QString &sectionName, const QString &key, const QString &defaultValue) const
{
    if (const Section *s = section(sectionName)) {
        for (const auto &value : s->values) {
            if (value.first.compare(key, Qt::CaseInsensitive) == 0)
                return value.second;
        }
    }
    return defaultValue;
}

int IniFile::readInteger(const QString &sectionName, const QString &key, int defaultValue) const
{
    const QString text = readString(sectionName, key);
    bool ok = false;
    int value = 0;
    // "$1F" and "0x1f" both give 31 and "12" gives 12; a missing key reads as empty text, which no
    // branch accepts, so the default comes back.
    if (text.startsWith(QLatin1Char('$')))
        value = text.mid(1).toInt(&ok, 16);
    else if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = text.mid(2).toInt(&ok, 16);
    else
        value = text.toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool IniFile::readBool(const QString &sectionName, const QString &key, bool defaultValue) const
{
    // The default goes through readInteger as 1 or 0, so "yes" returns it unchanged while "2"
    // gives true.
    return readInteger(sectionName, key, defaultValue ? 1 : 0) != 0;
}
