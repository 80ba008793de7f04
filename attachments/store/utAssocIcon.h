#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class FileAssociations;

// The small icon the desktop associates with the file's type (null when it has none).
QIcon GetFileAssociatedIcon(const QString &fileName, FileAssociations &associations);

// The icon list of an attachment store (16 x 16): the generic icon at index 0, and the icon of
// each file type appended when first asked for. Types are cached by their upper-case extension
// with its dot (FIconTypes, "EXT=index"), except ".EXE" and ".ICO", whose icons belong to the
// single file and are fetched for every name.
class AttachmentIcons
{
public:
    explicit AttachmentIcons(std::shared_ptr<FileAssociations> associations);

    // The index of the file name's icon; 0 (the generic icon) when the desktop has none.
    int IconIndex(const QString &fileName);
    // A null icon for an index out of range.
    QIcon Icon(int index) const { return FIcons.value(index); }
    int Count() const { return int(FIcons.size()); }
    const QStringList &IconTypes() const { return FIconTypes; }

private:
    std::shared_ptr<FileAssociations> m_associations;
    QList<QIcon> FIcons;
    QStringList FIconTypes;
};
