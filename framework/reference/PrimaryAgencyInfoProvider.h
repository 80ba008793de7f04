#pragma once

#include <QString>

class QImage;

// The primary agency's logo and name, for whoever prints them.
class IPrimaryAgencyInfoProvider
{
public:
    virtual ~IPrimaryAgencyInfoProvider() = default;

    // The logo as a JPEG image, owned by the provider; null when the agency has none.
    virtual const QImage *GetLogoAsJpeg() = 0;
    virtual QString GetAgencyName() = 0;
};
