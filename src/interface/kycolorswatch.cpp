/*
 * Supplies the frame state, the fill brush and the dialog call for colour swatches. The pick()
 * template calls getColor() first and treats an invalid colour as a cancelled dialog, so no edit
 * begins then.
 */
#include "interface/kycolorswatch.h"

#include "base/kymessageservice.h"

#include <QtWidgets/QWidget>

QStyle::State KyColorSwatch::frameState(const QWidget* swatch)
{
    QStyle::State state = QStyle::State_None;
    if (swatch->isEnabled())
        state |= QStyle::State_Enabled;
    if (swatch->hasFocus())
        state |= QStyle::State_HasFocus;
    return state;
}

QBrush KyColorSwatch::fill(const QColor& color, bool indeterminate)
{
    return indeterminate ? QBrush(QColor(QStringLiteral("gray")), Qt::DiagCrossPattern) : QBrush(color);
}

QColor KyColorSwatch::getColor(QWidget* swatch, const QColor& current, const QString& caption)
{
    return KyMessageService::getColor(swatch, current, caption);
}
