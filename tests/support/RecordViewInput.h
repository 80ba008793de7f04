#pragma once

#include "platform/widgets/RecordViewDialog.h"
#include "support/KeyInput.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

// A record-view dialog's editor of the field, or null.
inline QWidget *fieldEditor(RecordViewDialog *dialog, const char *field)
{
    return dialog->editor(QLatin1String(field));
}

// Types over the whole text of the field's editor and leaves it with Tab, as a clerk does.
inline void typeInto(RecordViewDialog *dialog, const char *field, const QString &text)
{
    QWidget *edit = fieldEditor(dialog, field);
    ASSERT_NE(edit, nullptr) << field;
    edit->setFocus();
    sendKey(edit, Qt::Key_A, QString(), Qt::ControlModifier);
    typeKeys(edit, text);
    sendKey(edit, Qt::Key_Tab);
}

// Clicks one of the dialog's buttons (OK, Cancel) with the mouse.
inline void pressButton(RecordViewDialog *dialog, QDialogButtonBox::StandardButton which)
{
    QTest::mouseClick(dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttons"))->button(which), Qt::LeftButton);
}
