/*
 * Builds a group whose header and footer bands are named after it, suffixed Header and Footer.
 */
#include "platform/report/ReportGroup.h"

ReportGroup::ReportGroup(const QString &breakField, const QString &name)
    : m_breakField(breakField)
    , m_header(ReportBand::Type::GroupHeader, name + QStringLiteral("Header"))
    , m_footer(ReportBand::Type::GroupFooter, name + QStringLiteral("Footer"))
{
}
