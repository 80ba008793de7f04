/*
 * Keeps the icon list of an attachment store. The generic icon from the compiled-in resources goes
 * first. IconIndex looks up a file's type by its upper-case extension in FIconTypes before it asks
 * the desktop's file associations. A new icon is appended, and its index is recorded for later
 * names of that type.
 */
#include "attachments/store/utAssocIcon.h"

#include "platform/system/FileAssociations.h"

#include <QFileInfo>
#include <QGuiApplication>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it sits in this plain static function that
// genericIcon calls.
static void initAttachmentResources()
{
    Q_INIT_RESOURCE(attachments);
}

namespace {

// Index 0 of every icon list; none in a program without a graphical application object.
QIcon genericIcon()
{
    // Building an icon from a file needs a QGuiApplication; under a plain QCoreApplication, index
    // 0 stays a null icon.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QIcon();
    initAttachmentResources();
    return QIcon(QStringLiteral(":/attachments/generic.xpm"));
}

// The upper-case extension with its dot; "" when the name has none.
QString extensionOf(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    return suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix.toUpper();
}

bool isCached(const QString &extension)
{
    return extension != QLatin1String(".EXE") && extension != QLatin1String(".ICO");
}

} // namespace

QIcon GetFileAssociatedIcon(const QString &fileName, FileAssociations &associations)
{
    return associations.typeIcon(fileName);
}

AttachmentIcons::AttachmentIcons(std::shared_ptr<FileAssociations> associations)
    : m_associations(std::move(associations))
{
    FIcons << genericIcon();
}

int AttachmentIcons::IconIndex(const QString &fileName)
{
    const QString extension = extensionOf(fileName);
    const bool cached = isCached(extension);
    // A cached type returns its stored index; ".EXE" and ".ICO" skip the search and always fetch a
    // fresh icon.
    if (cached) {
        for (const QString &item : std::as_const(FIconTypes)) {
            if (item.section(QLatin1Char('='), 0, 0) == extension)
                return item.section(QLatin1Char('='), 1).toInt();
        }
    }
    const QIcon icon = GetFileAssociatedIcon(fileName, *m_associations);
    // When the desktop has no icon, nothing is appended or cached, so the desktop is asked again
    // for the next name of that type.
    if (icon.isNull())
        return 0;
    FIcons << icon;
    // With only the generic icon present, a first ".PDF" name becomes index 1 and FIconTypes gains
    // ".PDF=1".
    const int index = Count() - 1;
    if (cached)
        FIconTypes << extension + QLatin1Char('=') + QString::number(index);
    return index;
}
