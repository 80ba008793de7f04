#pragma once

#include "framework/access/KvUserAccessLib.h"

#include <QString>
#include <functional>

// What a record form's attachments page allows the user, from the user's levels for the
// sections "ATTACHMENTS" and "ATTACHMENTS_DEL" and whether the user may edit the record.
struct AttachmentRights
{
    static const QString Section; // "ATTACHMENTS"
    static const QString DeleteSection; // "ATTACHMENTS_DEL"

    // The page and its menu item: shown unless the "ATTACHMENTS" level is "XX".
    bool PageVisible = false;
    // Adding, comment editing and deleting: "ATTACHMENTS" is "FA" and the record is editable.
    bool EditingEnabled = false;
    // Who may delete: the "ATTACHMENTS_DEL" level.
    TKvAccessLevel AccessDelete = kalNone;

    // Codes compare without regard to letter case. A delete code that is no level raises
    // EConvertError "Invalid access level '<code>'".
    static AttachmentRights FromCodes(const QString &AAttachmentsCode, const QString &ADeleteCode,
                                      bool ARecordEditable);
    // The two levels read by section through ALevelOf (the user's code for a section of the
    // form's suite and module).
    static AttachmentRights Read(const std::function<QString(const QString &ASection)> &ALevelOf, bool ARecordEditable);
};
