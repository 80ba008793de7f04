/*
 * Finds the line edits under a container and writes the pending text of each DbEdit and of each
 * bound TypedValueEdit, stopping at the first that refuses it. commitPending then sends that
 * control through its reporting path and returns false.
 */
#include "platform/widgets/TypedControls.h"

#include "platform/widgets/DbEdit.h"
#include "platform/widgets/TypedValueEdit.h"

#include <QWidget>

namespace TypedControls {

QWidget *writePending(QWidget *container)
{
    if (!container)
        return nullptr;
    const QList<QLineEdit *> edits = container->findChildren<QLineEdit *>();
    for (QLineEdit *edit : edits) {
        if (auto *typed = qobject_cast<DbEdit *>(edit); typed && !typed->writeTypedText())
            return typed;
        // An edit without a binding is passed over here.
        if (auto *typed = qobject_cast<TypedValueEdit *>(edit); typed && typed->binding() && !typed->commitText())
            return typed;
    }
    return nullptr;
}

bool commitPending(QWidget *container)
{
    QWidget *refused = writePending(container);
    if (!refused)
        return true;
    // Written again, now showing why it is refused.
    if (auto *edit = qobject_cast<DbEdit *>(refused))
        edit->commitText();
    else if (auto *typed = qobject_cast<TypedValueEdit *>(refused))
        typed->acceptText();
    return false;
}

} // namespace TypedControls
