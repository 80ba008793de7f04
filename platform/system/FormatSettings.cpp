/*
 * Holds the short date format in one function-local static, built on first use; a set replaces it
 * for every later caller.
 */
#include "platform/system/FormatSettings.h"

namespace {

QString &shortDateFormatSetting()
{
    static QString format = QStringLiteral("M/d/yyyy");
    return format;
}

} // namespace

namespace FormatSettings {

QString shortDateFormat()
{
    return shortDateFormatSetting();
}

void setShortDateFormat(const QString &format)
{
    shortDateFormatSetting() = format;
}

} // namespace FormatSettings
