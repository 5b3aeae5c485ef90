/*
 * Passes itself to KyMenuButtonPainter for the label, so the class holds no drawing code and no
 * state of its own.
 */
#include "interface/kydropbutton.h"

#include "interface/kymenubuttonpainter.h"

KyDropButton::KyDropButton(QWidget* parent, const QString& name)
    : KyStyledButton(parent)
{
    setObjectName(name);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

KyDropButton::~KyDropButton() = default;

void KyDropButton::drawButtonLabel(QPainter* painter)
{
    KyMenuButtonPainter::drawLabel(*this, painter);
}
