/*
 * Edits a working copy of the viewport manager's view shortcuts. resetOptions() loads the copy,
 * eventFilter() captures a new combination into the chosen row, and applyChanges() writes all rows
 * back. The chooser's row is the index into the copy, one below the operation's number, and
 * updateAccel() shows that row in the field.
 */
#include "actions/kyviewmanipframe.h"

#include "base/kyapp.h"
#include "interface/kymainwindow.h"
#include "opengl/kyviewportmgr.h"
#include "style/kystyle.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include <array>
#include <new>

namespace {

// Has to match the chooser's rows and the manager's operations: those run from 1 to 7, the array
// from 0 to 6.
constexpr int kyNumOperations = 7;

// Looked up on each use; null while there is no application, main window or manager.
KyViewportMgr* kyManipViewportMgr()
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    return window ? window->getViewportMgr() : nullptr;
}

} // namespace

struct KyViewManipFrame::Private
{
    // On from a double click on the field until the next press there or the next updateAccel().
    bool capturing = false;
    QLineEdit* field = nullptr;
    QComboBox* chooser = nullptr;
    // Row r holds the combination of operation r + 1.
    std::array<KyViewportMgr::ViewAccelerator, kyNumOperations> accels{};
};

KyViewManipFrame::KyViewManipFrame(QWidget* parent, const char* name)
    : KyOptionsFrame(tr("ViewShortcuts"), parent, name)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(KyStyle::metric(KyStyle::GeneralMargin, this));

    d->chooser = new QComboBox(this);
    d->chooser->setObjectName(QStringLiteral("ViewManipOperation"));
    // In the order of the viewport manager's operations, Orbit (1) first.
    for (const char* text : {"Orbit:", "Rotate:", "Pan:", "Dolly:", "Bank:", "Zoom [Dolly]:", "Zoom [Focal Length]:"})
        d->chooser->addItem(QString::fromLatin1(text));
    layout->addWidget(d->chooser);

    d->field = new QLineEdit(this);
    d->field->setObjectName(QStringLiteral("ViewManipAccel"));
    d->field->setReadOnly(true);
    layout->addWidget(d->field);

    // The activated signal also comes when the user picks the row already shown, so this too ends
    // a capture.
    connect(d->chooser, &QComboBox::activated, this, &KyViewManipFrame::updateAccel);
    // Mouse events go to the field and not to the page, so the page has to filter them there.
    d->field->installEventFilter(this);
    resetOptions();
}

KyViewManipFrame::~KyViewManipFrame() = default;

void KyViewManipFrame::applyChanges()
{
    KyViewportMgr* mgr = kyManipViewportMgr();
    if (!mgr)
        return;
    for (int op = 1; op <= kyNumOperations; ++op)
        mgr->setAccelerator(KyViewportMgr::ViewOperation(op), d->accels[op - 1]);
}

void KyViewManipFrame::resetOptions()
{
    KyViewportMgr* mgr = kyManipViewportMgr();
    // Without a manager every row falls back to NoAccel.
    for (int op = 1; op <= kyNumOperations; ++op)
        d->accels[op - 1] = mgr ? mgr->getAccelerator(KyViewportMgr::ViewOperation(op)) : KyViewportMgr::NoAccel;
    updateAccel(d->chooser->currentIndex());
}

void KyViewManipFrame::updateAccel(int which)
{
    // The chooser reports -1 when it has no current row; the text then stays, but a capture still
    // ends.
    if (which >= 0 && which < kyNumOperations)
        d->field->setText(KyViewportMgr::getAcceleratorString(d->accels[which]));
    d->capturing = false;
}

bool KyViewManipFrame::eventFilter(QObject* watched, QEvent* event)
{
    // The field's last events arrive while the page is taken down, after its record is gone.
    if (!d || watched != d->field)
        return KyOptionsFrame::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (d->capturing) {
            // The pressed button together with those held and the modifier keys, as the viewport
            // itself looks the press up, so the page stores what the viewport will act on.
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const int row = d->chooser->currentIndex();
            if (row >= 0 && row < kyNumOperations) {
                d->accels[row] = KyViewportMgr::getAccelerator(mouse->buttons() | mouse->button(), mouse->modifiers());
                d->field->setText(KyViewportMgr::getAcceleratorString(d->accels[row]));
            }
            d->capturing = false;
        }
        // Consumed outside a capture too, so that the line edit does not move its cursor or start
        // a selection.
        return true;
    // Qt sends the press of the first click before the double click, so that press finds no
    // capture running and is not taken as the shortcut.
    case QEvent::MouseButtonDblClick:
        if (!d->capturing) {
            d->field->setText(tr("Enter new shortcut"));
            d->capturing = true;
        }
        return true;
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        return true;
    default:
        // Everything else, such as painting and focus changes, goes on to the field.
        return false;
    }
}
