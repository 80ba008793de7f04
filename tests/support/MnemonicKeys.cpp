#include "support/MnemonicKeys.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShortcutEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

// Holds back every shortcut event while it lives, noting who it was for and whether Qt found the
// key ambiguous.
class ShortcutCatcher : public QObject
{
public:
    ShortcutCatcher() { qApp->installEventFilter(this); }
    ~ShortcutCatcher() override { qApp->removeEventFilter(this); }

    QList<QObject *> owners;
    bool ambiguous = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Shortcut)
            return false;
        owners << watched;
        ambiguous = ambiguous || static_cast<QShortcutEvent *>(event)->isAmbiguous();
        return true;
    }
};

// A caption as it shows: "&&" is an ampersand, a single "&" marks the mnemonic.
QString shownText(const QString &caption)
{
    QString shown;
    for (int i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && ++i >= caption.size())
            break;
        shown += caption[i];
    }
    return shown;
}

bool hasMnemonic(const QString &text, const QKeySequence &key)
{
    return !key.isEmpty() && QKeySequence::mnemonic(text) == key;
}

// What a clerk sees of the control that answers the key.
QString describe(QObject *owner, const QKeySequence &key)
{
    QString text;
    if (auto *button = qobject_cast<QAbstractButton *>(owner)) {
        text = button->text();
    } else if (auto *label = qobject_cast<QLabel *>(owner)) {
        text = label->text();
    } else if (auto *box = qobject_cast<QGroupBox *>(owner)) {
        text = box->title();
    } else if (auto *action = qobject_cast<QAction *>(owner)) {
        text = action->text();
    } else if (auto *tabs = qobject_cast<QTabBar *>(owner)) {
        for (int i = 0; i < tabs->count(); ++i) {
            if (hasMnemonic(tabs->tabText(i), key))
                text = tabs->tabText(i);
        }
    } else if (auto *bar = qobject_cast<QMenuBar *>(owner)) {
        for (const QAction *title : bar->actions()) {
            if (hasMnemonic(title->text(), key))
                text = title->text();
        }
    }
    const QString name =
        owner->objectName().isEmpty() ? QLatin1String(owner->metaObject()->className()) : owner->objectName();
    return QStringLiteral("%1 \"%2\"").arg(name, text);
}

QList<int> altKeys()
{
    QList<int> keys;
    for (int key = Qt::Key_A; key <= Qt::Key_Z; ++key)
        keys << key;
    for (int key = Qt::Key_0; key <= Qt::Key_9; ++key)
        keys << key;
    return keys;
}

// The controls that answer one Alt key: Qt hands an ambiguous key to each of them in turn, one a
// press, so the key is pressed until the first comes round again.
QList<QObject *> ownersOf(QWidget *window, int key)
{
    ShortcutCatcher catcher;
    QList<QObject *> found;
    for (int press = 0; press < 8; ++press) {
        catcher.owners.clear();
        // To the window, not the focus: a key no control answers reaches no editor.
        QTest::keyClick(window, Qt::Key(key), Qt::AltModifier);
        if (catcher.owners.isEmpty() || found.contains(catcher.owners.constFirst()))
            break;
        found << catcher.owners.constFirst();
        if (!catcher.ambiguous)
            break;
    }
    // Qt starts its turn anew at the first control when another key comes between.
    return found;
}

void visitPages(QWidget *window, QList<QTabWidget *> visited, const QString &pages, QStringList &clashes)
{
    QTabWidget *next = nullptr;
    for (QTabWidget *pageControl : window->findChildren<QTabWidget *>()) {
        if (pageControl->isVisible() && !visited.contains(pageControl)) {
            next = pageControl;
            break;
        }
    }
    if (!next) {
        for (const QString &clash : clashingAltKeys(window))
            clashes << (pages.isEmpty() ? clash : pages + QStringLiteral(": ") + clash);
        return;
    }
    visited << next;
    QTabBar *tabs = next->tabBar();
    for (int page = 0; page < next->count(); ++page) {
        if (!next->isTabVisible(page) || !next->isTabEnabled(page))
            continue;
        // A click right after the Alt keys may be spent ending the menu bar's key mode they began;
        // a second click shows the page.
        for (int click = 0; click < 2 && next->currentIndex() != page; ++click) {
            const QRect tab = tabs->tabRect(page);
            if (tabs->rect().contains(tab))
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tab.center());
            else // a tab scrolled out of the bar's view
                next->setCurrentIndex(page);
            QApplication::setActiveWindow(window);
        }
        const QString name = shownText(next->tabText(page));
        if (next->currentIndex() != page) {
            clashes << name + QStringLiteral(": the page does not show");
            continue;
        }
        visitPages(window, visited, pages.isEmpty() ? name : pages + QStringLiteral(" / ") + name, clashes);
    }
}

void menuClashes(const QString &name, const QMenu *menu, QStringList &clashes)
{
    QMap<QKeySequence, QStringList> entries;
    for (QAction *entry : menu->actions()) {
        if (entry->isSeparator() || !entry->isVisible())
            continue;
        const QKeySequence key = QKeySequence::mnemonic(entry->text());
        if (!key.isEmpty())
            entries[key] << QStringLiteral("\"%1\"").arg(entry->text());
        if (entry->menu())
            menuClashes(name + QStringLiteral(" / ") + entry->text(), entry->menu(), clashes);
    }
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (it.value().size() > 1)
            clashes
                << QStringLiteral("%1: %2: %3").arg(name, it.key().toString(), it.value().join(QStringLiteral(", ")));
    }
}

} // namespace

QStringList clashingAltKeys(QWidget *window)
{
    QStringList clashes;
    for (int key : altKeys()) {
        const QList<QObject *> owners = ownersOf(window, key);
        if (owners.size() < 2)
            continue;
        const QKeySequence sequence(Qt::ALT | Qt::Key(key));
        QStringList names;
        for (QObject *owner : owners)
            names << describe(owner, sequence);
        names.sort();
        clashes << sequence.toString() + QStringLiteral(": ") + names.join(QStringLiteral(", "));
    }
    return clashes;
}

QStringList clashingAltKeysOnEveryPage(QWidget *window)
{
    QStringList clashes;
    visitPages(window, {}, QString(), clashes);
    return clashes;
}

QStringList clashingMenuKeys(QWidget *window)
{
    QStringList clashes;
    for (const QMenu *menu : window->findChildren<QMenu *>()) {
        // Sub-menus are named under the menu that holds them.
        if (menu->menuAction() && !menu->menuAction()->associatedObjects().isEmpty()) {
            bool heldByMenu = false;
            for (QObject *holder : menu->menuAction()->associatedObjects())
                heldByMenu = heldByMenu || qobject_cast<QMenu *>(holder);
            if (heldByMenu)
                continue;
        }
        const QString name = menu->objectName().isEmpty() ? menu->title() : menu->objectName();
        menuClashes(name, menu, clashes);
    }
    return clashes;
}
