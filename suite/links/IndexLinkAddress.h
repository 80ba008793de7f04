#pragma once

#include <QString>
#include <QVariant>

// "12 N MAIN ST, MILLBROOK FL" from the parts of an index address; empty parts are left out.
QString indexLinkAddress(const QVariant &houseNumber, const QVariant &direction, const QVariant &street,
                         const QVariant &city, const QVariant &state);
