/*
 * Keeps one picture as a pixmap and paints it unscaled in the middle of the widget; without a
 * picture it paints nothing.
 */
#include "interface/kystylepreviewwgt.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

KyStylePreviewWgt::KyStylePreviewWgt(QWidget* parent, const QString& name)
    : QWidget(parent)
{
    setObjectName(name);
}

KyStylePreviewWgt::~KyStylePreviewWgt() = default;

void KyStylePreviewWgt::setPreviewImage(const QImage& image)
{
    m_preview = QPixmap::fromImage(image);
    update();
}

QPixmap KyStylePreviewWgt::getPreviewPixmap() const
{
    return m_preview;
}

void KyStylePreviewWgt::paintEvent(QPaintEvent*)
{
    if (m_preview.isNull())
        return;
    QPainter painter(this);
    // The offsets turn negative for a larger picture: one 300 pixels wide in a 200 pixel widget
    // starts at -50.
    painter.drawPixmap((width() - m_preview.width()) / 2, (height() - m_preview.height()) / 2, m_preview);
}
