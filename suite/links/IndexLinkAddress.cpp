/*
 * Builds one address text from index columns: each part is trimmed, empty parts are dropped, and
 * the street and city halves are joined with a comma only when both have text.
 */
#include "suite/links/IndexLinkAddress.h"

#include <QStringList>

namespace {

QString joined(const QVariantList &parts)
{
    QStringList texts;
    for (const QVariant &part : parts) {
        const QString text = part.toString().trimmed();
        if (!text.isEmpty())
            texts << text;
    }
    return texts.join(QLatin1Char(' '));
}

} // namespace

QString indexLinkAddress(const QVariant &houseNumber, const QVariant &direction, const QVariant &street,
                         const QVariant &city, const QVariant &state)
{
    const QString streetLine = joined({houseNumber, direction, street});
    const QString cityLine = joined({city, state});
    // "12 N MAIN ST" with no city or state comes back alone, with no comma; with neither half the
    // result is empty.
    if (streetLine.isEmpty() || cityLine.isEmpty())
        return streetLine + cityLine;
    return streetLine + QStringLiteral(", ") + cityLine;
}
