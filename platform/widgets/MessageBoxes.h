#pragma once

#include <QString>
#include <functional>

class QWidget;

// The program's message boxes: information, warning and error boxes with an OK button, and
// yes/no questions, over the given window (the active one when none). Every box the program
// shows goes through here, so a test installs one presenter that records the boxes and answers
// the questions instead of showing modal boxes.
class MessageBoxes
{
public:
    enum class Kind { Information, Warning, Error, Question };

    struct Box
    {
        Kind kind = Kind::Information;
        QWidget *parent = nullptr;
        QString title;
        QString text;
        bool defaultYes = false; // a question's default button
    };

    // Shows a box; returns whether a question was answered Yes (false for the other kinds).
    using Presenter = std::function<bool(const Box &box)>;

    static void information(QWidget *parent, const QString &title, const QString &text);
    static void warning(QWidget *parent, const QString &title, const QString &text);
    static void error(QWidget *parent, const QString &title, const QString &text);
    static bool question(QWidget *parent, const QString &title, const QString &text, bool defaultYes = false);

    // Replaces how boxes are shown; returns the previous presenter. An empty one restores the
    // real boxes.
    static Presenter setPresenter(Presenter presenter);

private:
    static bool present(const Box &box);
};
