/*
 * Grows a modal dialog to make room for an extra widget and restores it afterwards. A request to
 * show the extension is recorded first and carried out only while the dialog is visible; otherwise
 * showEvent picks it up later. Growing saves the size, limits and size grip that shrinking puts
 * back.
 */
#include "script/kyextdialog.h"

#include <QtCore/QPointer>
#include <QtWidgets/QLayout>

struct KyExtDialog::Private
{
    // A QPointer turns null by itself if the widget is deleted elsewhere, which the tests of this
    // field rely on.
    QPointer<QWidget> extension;
    Qt::Orientation orientation = Qt::Horizontal;
    // wanted is the last request, shown is what the geometry reflects; they differ while the
    // dialog is hidden or has no extension.
    bool wanted = false;
    bool shown = false;
    // What the dialog was before the extension grew it.
    QSize size;
    QSize minimum;
    QSize maximum;
    bool sizeGrip = false;
};

KyExtDialog::KyExtDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("ScriptDialog"));
    setModal(true);
}

KyExtDialog::~KyExtDialog() = default;

void KyExtDialog::setExtension(QWidget* extension)
{
    if (d->extension == extension)
        return;
    // Runs while the old extension is still set, since showExtension returns early once there is
    // none and the visible dialog would stay grown.
    showExtension(false);
    d->wanted = false;
    if (d->extension)
        d->extension->hide();
    d->extension = extension;
    if (!extension)
        return;
    if (extension->parentWidget() != this)
        extension->setParent(this);
    extension->hide();
}

QWidget* KyExtDialog::extension() const
{
    return d->extension.data();
}

void KyExtDialog::setOrientation(Qt::Orientation orientation)
{
    d->orientation = orientation;
}

Qt::Orientation KyExtDialog::orientation() const
{
    return d->orientation;
}

void KyExtDialog::showExtension(bool showIt)
{
    d->wanted = showIt;
    if (!d->extension || !isVisible() || d->shown == showIt)
        return;
    if (showIt) {
        d->size = size();
        d->minimum = minimumSize();
        d->maximum = maximumSize();
        // An active layout would spread the dialog's own contents over the space meant for the
        // extension.
        if (layout())
            layout()->setEnabled(false);
        const QSize wanted = d->extension->sizeHint()
                                 .expandedTo(d->extension->minimumSize())
                                 .boundedTo(d->extension->maximumSize());
        if (d->orientation == Qt::Horizontal) {
            // A 300 by 200 dialog with a 120 by 250 extension gets h = 250: the extension sits at
            // x = 300 and the dialog becomes 420 by 250.
            const int h = qMax(height(), wanted.height());
            d->extension->setGeometry(width(), 0, wanted.width(), h);
            setFixedSize(width() + wanted.width(), h);
        } else {
            const int w = qMax(width(), wanted.width());
            d->extension->setGeometry(0, height(), w, wanted.height());
            setFixedSize(w, height() + wanted.height());
        }
        d->extension->show();
        // A size grip would let the user drag the grown dialog out of shape.
        d->sizeGrip = isSizeGripEnabled();
        setSizeGripEnabled(false);
    } else {
        d->extension->hide();
        // setFixedSize pinned both limits to the grown size, so they must be restored before
        // resize or it would be clamped.
        setMinimumSize(d->minimum.expandedTo(QSize(1, 1)));
        setMaximumSize(d->maximum);
        resize(d->size);
        if (layout())
            layout()->setEnabled(true);
        setSizeGripEnabled(d->sizeGrip);
    }
    d->shown = showIt;
}

void KyExtDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The widget already counts as visible when this event arrives, so showExtension passes its
    // visibility test.
    if (d->wanted && !d->shown)
        showExtension(true);
}
