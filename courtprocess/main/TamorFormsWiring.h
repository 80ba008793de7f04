#pragma once

// Wires the main window and the live record forms into the layers below that read them: the
// record forms' viewer (rights, user name, geography captions) and the reports form's context.
// The main window does it as it is made; the readers find the forms through their globals each
// time they read, so a form made or closed later is seen as it is.
void wireMainWindowIntoForms();
