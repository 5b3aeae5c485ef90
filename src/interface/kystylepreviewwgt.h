#pragma once

#include "base/kycoreexport.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

class QImage;

// A preview picture drawn centred, cut equally on both sides when it is larger than the widget.
class KYCORE_EXPORT KyStylePreviewWgt : public QWidget
{
public:
    explicit KyStylePreviewWgt(QWidget* parent, const QString& name);
    ~KyStylePreviewWgt() override;

    void setPreviewImage(const QImage& image);
    QPixmap getPreviewPixmap() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_preview;
};
