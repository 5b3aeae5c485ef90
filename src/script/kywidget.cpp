/*
 * Ties a script object to a QWidget through a guarded pointer that is set once, in the
 * constructor, and turns null by itself when Qt destroys the widget. The public constructor makes
 * a plain widget and subclasses pass in their own, so both ways end in the same protected
 * constructor. From then on calls test the pointer and forward, and reads fall back to 0, false or
 * an empty value. A wrapper that goes away leaves its widget standing.
 */
#include "script/kywidget.h"

#include "script/kygroupboxframe.h"
#include "script/kyscriptnew.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

struct KyWidget::Private
{
    // QPointer is cleared when the QWidget is destroyed; with a plain pointer the tests below
    // would pass on a dangling address.
    QPointer<QWidget> widget;
};

KyWidget::KyWidget(KyWidget* parent) : KyWidget(kyScriptNew<QWidget>(widgetOf(parent)))
{
}

KyWidget::KyWidget(QWidget* widget) : d(std::make_unique<Private>())
{
    // widget must not be null, as its parent is read right after.
    d->widget = widget;
    // A group box lays out and numbers the widgets made in it in the order they were made, and a
    // button must be in its button group before the script's next call.
    if (auto* frame = qobject_cast<KyGroupBoxFrame*>(widget->parentWidget()))
        frame->adoptChildren();
}

// Defined here because the unique_ptr needs the complete Private to delete it; the widget itself
// is not deleted.
KyWidget::~KyWidget() = default;

QWidget* KyWidget::getWidget() const
{
    return d->widget.data();
}

QWidget* KyWidget::widgetOf(const KyWidget* wrapper)
{
    return wrapper ? wrapper->getWidget() : nullptr;
}

int KyWidget::getX() const
{
    return d->widget ? d->widget->x() : 0;
}

void KyWidget::setX(int x)
{
    // Qt moves in both directions at once, so the other coordinate is passed back unchanged.
    if (d->widget)
        d->widget->move(x, d->widget->y());
}

int KyWidget::getY() const
{
    return d->widget ? d->widget->y() : 0;
}

void KyWidget::setY(int y)
{
    if (d->widget)
        d->widget->move(d->widget->x(), y);
}

int KyWidget::getHeight() const
{
    return d->widget ? d->widget->height() : 0;
}

void KyWidget::setHeight(int height)
{
    // Qt keeps the size within the limits: with a minimum height of 50, setHeight(20) gives 50.
    if (d->widget)
        d->widget->resize(d->widget->width(), height);
}

int KyWidget::getWidth() const
{
    return d->widget ? d->widget->width() : 0;
}

void KyWidget::setWidth(int width)
{
    if (d->widget)
        d->widget->resize(width, d->widget->height());
}

int KyWidget::getMinHeight() const
{
    return d->widget ? d->widget->minimumHeight() : 0;
}

void KyWidget::setMinHeight(int height)
{
    if (d->widget)
        d->widget->setMinimumHeight(height);
}

int KyWidget::getMinWidth() const
{
    return d->widget ? d->widget->minimumWidth() : 0;
}

void KyWidget::setMinWidth(int width)
{
    if (d->widget)
        d->widget->setMinimumWidth(width);
}

int KyWidget::getMaxHeight() const
{
    return d->widget ? d->widget->maximumHeight() : 0;
}

void KyWidget::setMaxHeight(int height)
{
    if (d->widget)
        d->widget->setMaximumHeight(height);
}

int KyWidget::getMaxWidth() const
{
    return d->widget ? d->widget->maximumWidth() : 0;
}

void KyWidget::setMaxWidth(int width)
{
    if (d->widget)
        d->widget->setMaximumWidth(width);
}

QPalette KyWidget::getPalette() const
{
    return d->widget ? d->widget->palette() : QPalette();
}

void KyWidget::setPalette(const QPalette& palette)
{
    if (d->widget)
        d->widget->setPalette(palette);
}

QColor KyWidget::getPaletteForegroundColor() const
{
    return d->widget ? d->widget->palette().color(QPalette::WindowText) : QColor();
}

void KyWidget::setPaletteForegroundColor(const QColor& color)
{
    if (!d->widget)
        return;
    QPalette palette = d->widget->palette();
    // Sets the role for the active, inactive and disabled groups alike; the other roles stay, as
    // the palette is a copy of the current one.
    palette.setColor(QPalette::WindowText, color);
    d->widget->setPalette(palette);
}

QColor KyWidget::getPaletteBackgroundColor() const
{
    return d->widget ? d->widget->palette().color(QPalette::Window) : QColor();
}

// A child widget paints no background of its own unless told to, and a script that gives it a
// background wants to see it.
void KyWidget::setPaletteBackgroundColor(const QColor& color)
{
    if (!d->widget)
        return;
    QPalette palette = d->widget->palette();
    // This replaces the role's whole brush, so a pixmap set before is gone.
    palette.setColor(QPalette::Window, color);
    d->widget->setPalette(palette);
    d->widget->setAutoFillBackground(true);
}

QPixmap KyWidget::getPaletteBackgroundPixmap() const
{
    return d->widget ? d->widget->palette().brush(QPalette::Window).texture() : QPixmap();
}

void KyWidget::setPaletteBackgroundPixmap(const QPixmap& pixmap)
{
    if (!d->widget)
        return;
    QPalette palette = d->widget->palette();
    // Starting from the present brush keeps its colour, which setTexture() leaves alone.
    QBrush brush = palette.brush(QPalette::Window);
    brush.setTexture(pixmap);
    palette.setBrush(QPalette::Window, brush);
    d->widget->setPalette(palette);
    d->widget->setAutoFillBackground(true);
}

QFont KyWidget::getFont() const
{
    return d->widget ? d->widget->font() : QFont();
}

void KyWidget::setFont(const QFont& font)
{
    if (d->widget)
        d->widget->setFont(font);
}

bool KyWidget::isEnabled() const
{
    // False also while a parent is disabled, so setEnabled(true) need not make this true.
    return d->widget && d->widget->isEnabled();
}

void KyWidget::setEnabled(bool enabled)
{
    if (d->widget)
        d->widget->setEnabled(enabled);
}

QString KyWidget::getWhatsThis() const
{
    return d->widget ? d->widget->whatsThis() : QString();
}

void KyWidget::setWhatsThis(const QString& text)
{
    if (d->widget)
        d->widget->setWhatsThis(text);
}

QString KyWidget::getToolTip() const
{
    return d->widget ? d->widget->toolTip() : QString();
}

void KyWidget::setToolTip(const QString& text)
{
    if (d->widget)
        d->widget->setToolTip(text);
}

void KyWidget::show()
{
    // A child added after its parent was shown stays hidden until this call; one in a hidden
    // parent appears only with the parent.
    if (d->widget)
        d->widget->show();
}

void KyWidget::hide()
{
    if (d->widget)
        d->widget->hide();
}

void KyWidget::setFixedSize(int width, int height)
{
    // Sets minimum and maximum together, so setFixedSize(200, 100) makes minWidth and maxWidth
    // both read 200.
    if (d->widget)
        d->widget->setFixedSize(width, height);
}

void KyWidget::setFixedWidth(int width)
{
    if (d->widget)
        d->widget->setFixedWidth(width);
}

void KyWidget::setFixedHeight(int height)
{
    if (d->widget)
        d->widget->setFixedHeight(height);
}

void KyWidget::setGeometry(int x, int y, int width, int height)
{
    if (d->widget)
        d->widget->setGeometry(x, y, width, height);
}
