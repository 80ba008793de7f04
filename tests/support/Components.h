#pragma once

#include <QObject>
#include <QString>
#include <gtest/gtest.h>

// A form's component (widget, action, data source) by its object name, the name the form gives
// it, as tests find every component. Adds a test failure and returns null when the form has
// no such component of that type.
//
//     QTest::keyClick(component<DbGrid>(*window, "dbgrReceipts"), Qt::Key_Escape);
template<typename T>
T *component(const QObject &form, const QString &name)
{
    T *found = form.findChild<T *>(name);
    if (!found)
        ADD_FAILURE() << "no " << T::staticMetaObject.className() << " named " << name.toStdString() << " in "
                      << form.objectName().toStdString();
    return found;
}
