/*
 * Keeps the popup's actions as the one list of items, each action carrying its id as its data, and
 * turns ids into positions and back by scanning that list. A choice made with the mouse and one
 * made by code both set the shown text and the selected id, then announce the id and the index.
 * Separators are entries too, with ids and positions of their own, so they count in every index.
 */
#include "interface/kymenubutton.h"

#include "interface/kymenubuttonpainter.h"

#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QMenu>

#include <new>

struct KyMenuButton::Private
{
    QMenu* popup = nullptr;
    QString indeterminateText;
    int selected = -1;
    // Counts down only, even across clear(), so newId() does not repeat an id it gave before.
    int nextId = -2;
};

KyMenuButton::KyMenuButton(QWidget* parent, const char* name, QString indeterminateText)
    : KyStyledButton(parent, name)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    d->popup = new (std::nothrow) QMenu(this);
    if (!d->popup)
        throw QStringLiteral("Out of Memory");
    d->popup->setObjectName(QStringLiteral("Menu"));
    d->indeterminateText = std::move(indeterminateText);
    setText(d->indeterminateText);
}

KyMenuButton::~KyMenuButton() = default;

QAction* KyMenuButton::entryOf(int id) const
{
    // The first match wins when entries share an id.
    for (QAction* entry : d->popup->actions()) {
        if (entry->data().toInt() == id)
            return entry;
    }
    return nullptr;
}

int KyMenuButton::indexOf(int id) const
{
    const QList<QAction*> entries = d->popup->actions();
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i)->data().toInt() == id)
            return i;
    }
    return -1;
}

int KyMenuButton::idAt(int index) const
{
    const QList<QAction*> entries = d->popup->actions();
    return index >= 0 && index < entries.size() ? entries.at(index)->data().toInt() : -1;
}

int KyMenuButton::newId()
{
    // Callers may pass negative ids themselves, so taken ones are skipped: with -2 in use this
    // returns -3 and leaves -4 to try next.
    while (entryOf(d->nextId))
        --d->nextId;
    return d->nextId--;
}

int KyMenuButton::insertItem(const QString& text, int id, int index)
{
    if (id == -1)
        id = newId();
    auto* entry = new QAction(text, d->popup);
    entry->setData(id);
    const QList<QAction*> entries = d->popup->actions();
    // Given a null position, insertAction() appends.
    d->popup->insertAction(index >= 0 && index < entries.size() ? entries.at(index) : nullptr, entry);
    return id;
}

int KyMenuButton::insertSeparator(int index)
{
    auto* separator = new QAction(d->popup);
    separator->setSeparator(true);
    const int id = newId();
    separator->setData(id);
    const QList<QAction*> entries = d->popup->actions();
    d->popup->insertAction(index >= 0 && index < entries.size() ? entries.at(index) : nullptr, separator);
    return id;
}

void KyMenuButton::removeItem(int menuID)
{
    QAction* entry = entryOf(menuID);
    if (!entry)
        return;
    if (menuID == d->selected)
        setIndeterminate();
    // Deleting an action also takes it out of the menu.
    delete entry;
}

void KyMenuButton::removeItemAt(int index)
{
    if (index >= 0 && index < count())
        removeItem(idAt(index));
}

void KyMenuButton::selectItem(int menuID)
{
    // The selection changes before the signals, so a slot that asks for it sees the new one.
    setButtonText(menuID);
    emit menuIDSelected(menuID);
    emit menuIndexSelected(indexOf(menuID));
}

void KyMenuButton::selectItemAt(int index)
{
    selectItem(idAt(index));
}

void KyMenuButton::setItemEnabled(int menuID, bool enable)
{
    if (QAction* entry = entryOf(menuID))
        entry->setEnabled(enable);
}

void KyMenuButton::setItemEnabledAt(int index, bool enable)
{
    const QList<QAction*> entries = d->popup->actions();
    if (index >= 0 && index < entries.size())
        entries.at(index)->setEnabled(enable);
}

void KyMenuButton::setButtonText(const QString& text)
{
    // Free text selects nothing, even when it equals an item's label.
    d->selected = -1;
    setText(text);
}

void KyMenuButton::setButtonText(int id)
{
    const QAction* entry = entryOf(id);
    // An unknown id also leaves the text and the selection as they were.
    if (!entry || entry->isSeparator() || entry->text().isEmpty())
        return;
    d->selected = id;
    setText(entry->text());
}

void KyMenuButton::setIndeterminateText(const QString& text, bool setIndeterminateNow)
{
    d->indeterminateText = text;
    if (setIndeterminateNow)
        setIndeterminate();
}

void KyMenuButton::setIndeterminate()
{
    setButtonText(d->indeterminateText);
}

void KyMenuButton::clear()
{
    d->popup->clear();
    setIndeterminate();
}

QMenu* KyMenuButton::getMenu() const
{
    return d->popup;
}

QString KyMenuButton::getButtonText() const
{
    return text();
}

QString KyMenuButton::getIndeterminateText() const
{
    return d->indeterminateText;
}

int KyMenuButton::getSelectionIndex() const
{
    // Looked up on each call because positions shift while ids stay: a selected id 7 at index 1 is
    // found at 2 after an insertion at 0.
    return d->selected == -1 ? -1 : indexOf(d->selected);
}

int KyMenuButton::getSelectionID() const
{
    return d->selected;
}

int KyMenuButton::count() const
{
    return int(d->popup->actions().size());
}

void KyMenuButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        // An ignored press goes on to the parent widget.
        event->ignore();
        return;
    }
    // The menu takes the press's place: the button is not pushed.
    QPointer<KyMenuButton> self(this);
    // exec() runs its own event loop, in which the button may be deleted, and its popup and
    // actions with it. The guard is therefore tested before the result, which is null when the
    // menu is dismissed.
    const QAction* chosen = d->popup->exec(mapToGlobal(rect().bottomLeft()));
    if (!self || !chosen)
        return;
    // Copied out first, since a slot of the signals below may remove the entry.
    const int id = chosen->data().toInt();
    setButtonText(id);
    emit menuIDSelected(id);
    // The index is found only after the first signal's direct slots have run, so it reflects any
    // entries they added or removed.
    emit menuIndexSelected(indexOf(id));
}

void KyMenuButton::drawButtonLabel(QPainter* painter)
{
    KyMenuButtonPainter::drawLabel(*this, painter);
}
