/*
 * Turns the user's access codes for the two attachment sections into the rights of the attachments
 * page. Read fetches both codes through the caller's lookup and hands them to FromCodes, which
 * matches the first against the library's level codes and converts the second to a level.
 */
#include "attachments/frame/AttachmentRights.h"

const QString AttachmentRights::Section = QStringLiteral("ATTACHMENTS");
const QString AttachmentRights::DeleteSection = QStringLiteral("ATTACHMENTS_DEL");

AttachmentRights AttachmentRights::FromCodes(const QString &AAttachmentsCode, const QString &ADeleteCode,
                                             bool ARecordEditable)
{
    const auto is = [&AAttachmentsCode](TKvAccessLevel level) {
        return AAttachmentsCode.compare(AccessLevelCodes[level], Qt::CaseInsensitive) == 0;
    };
    AttachmentRights rights;
    rights.PageVisible = !is(kalNone);
    // Full access to attachments still gives no editing when the record itself can't be edited.
    rights.EditingEnabled = is(kalFull) && ARecordEditable;
    rights.AccessDelete = AccessLevelFromCode(ADeleteCode);
    return rights;
}

AttachmentRights AttachmentRights::Read(const std::function<QString(const QString &ASection)> &ALevelOf,
                                        bool ARecordEditable)
{
    const QString attachments = ALevelOf(Section);
    const QString deleting = ALevelOf(DeleteSection);
    return FromCodes(attachments, deleting, ARecordEditable);
}
