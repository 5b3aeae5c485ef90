#pragma once

#include "base/kycoreexport.h"

#include <QtGui/QBrush>
#include <QtGui/QColor>
#include <QtWidgets/QStyle>

class QWidget;

// What the two colour swatches share: the state their frame is drawn in, how their colour fills,
// and the colour dialog a left press opens.
class KYCORE_EXPORT KyColorSwatch
{
public:
    // Enabled and focused as the swatch is; nothing else, not even hover.
    static QStyle::State frameState(const QWidget* swatch);
    // The colour, or grey in a diagonal cross while the swatch stands for several colours.
    static QBrush fill(const QColor& color, bool indeterminate);
    // The colour dialog over the swatch, starting at current; a colour chosen is set between one
    // editStart() and one editEnd(), and nothing is emitted when the dialog is cancelled.
    template <class Swatch>
    static void pick(Swatch* swatch, const QColor& current, const QString& caption)
    {
        const QColor chosen = getColor(swatch, current, caption);
        if (!chosen.isValid())
            return;
        emit swatch->editStart();
        swatch->setValue(chosen);
        emit swatch->editEnd();
    }

private:
    static QColor getColor(QWidget* swatch, const QColor& current, const QString& caption);
};
