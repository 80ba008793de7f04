/*
 * Sets each standard OK, Cancel, Yes, No, Save or Close button in the box to a fixed text with an
 * ampersand mnemonic.
 */
#include "platform/widgets/DialogButtons.h"

#include <QDialogButtonBox>
#include <QPushButton>

void giveStandardButtonsMnemonics(QDialogButtonBox *buttons)
{
    static const struct
    {
        QDialogButtonBox::StandardButton button;
        const char *text;
    } texts[] = {
        {QDialogButtonBox::Ok, "&OK"}, {QDialogButtonBox::Cancel, "&Cancel"}, {QDialogButtonBox::Yes, "&Yes"},
        {QDialogButtonBox::No, "&No"}, {QDialogButtonBox::Save, "&Save"},     {QDialogButtonBox::Close, "C&lose"},
    };
    for (const auto &entry : texts) {
        QPushButton *button = buttons->button(entry.button);
        // A null button means the box lacks it. A button whose text already has an ampersand keeps
        // that text.
        if (button && !button->text().contains(QLatin1Char('&')))
            button->setText(QString::fromLatin1(entry.text));
    }
}
