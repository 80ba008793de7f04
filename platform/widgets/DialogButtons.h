#pragma once

class QDialogButtonBox;

// Gives a button box's standard buttons their mnemonics ("&OK", "&Cancel", "&Yes", "&No",
// "&Save", "C&lose"), so that a dialog's buttons are reached with Alt and a letter; a text
// given with a mnemonic of its own stays.
void giveStandardButtonsMnemonics(QDialogButtonBox *buttons);
