#include "interface/kymenubuttonpainter.h"

#include "style/kystyle.h"

#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QStylePainter>

#include <algorithm>

namespace KyMenuButtonPainter {

void paint(QPushButton& button, QStyleOptionButton& option, int margin, bool label)
{
    QStylePainter painter(&button);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    QStyle* style = button.style();
    const QPixmap arrow = style->standardPixmap(QStyle::StandardPixmap(KyStyle::DownArrowPixmap), &option, &button);
    if (!arrow.isNull()) {
        const QRect r = button.rect();
        const int x = std::max(r.right() - margin / 2 - arrow.width(), (button.width() - arrow.width()) / 2);
        painter.drawPixmap(x, r.top() + (button.height() - arrow.height()) / 2, arrow);
    }
    if (!label)
        return;
    option.rect = style->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    painter.drawControl(QStyle::CE_PushButtonLabel, option);
}

} // namespace KyMenuButtonPainter
