#pragma once

#include <QString>

// The program's own format settings (not Qt's locale): the short date format, written with the
// display-mask letters (d, dd, m, mm, yy, yyyy; "M/d/yyyy" by default).
namespace FormatSettings {

QString shortDateFormat();
void setShortDateFormat(const QString &format);

} // namespace FormatSettings
