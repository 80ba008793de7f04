#pragma once

#include <QIcon>
#include <QString>

class QUrl;

// What the desktop associates with files: the icon of a file's type and the program that opens
// a file or an address. The desktop's own in the program; a fake in tests.
class FileAssociations
{
public:
    virtual ~FileAssociations() = default;

    // The small icon of the file's type, told by its name; a null icon when the desktop has none.
    virtual QIcon typeIcon(const QString &fileName) = 0;
    // Hands a local file or an address to the program the desktop associates with it; false when
    // none could be started.
    virtual bool open(const QUrl &url) = 0;
};

// The desktop's: the type from the name's extension (an icon file that exists shows itself), its
// icon from the icon theme, opening through the desktop services. A program without a graphical
// application object gets no icons and opens nothing.
class DesktopFileAssociations : public FileAssociations
{
public:
    QIcon typeIcon(const QString &fileName) override;
    bool open(const QUrl &url) override;
};
