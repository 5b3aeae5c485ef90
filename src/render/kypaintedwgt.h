#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QWidget>

#include <memory>

class KyRenderData;
class KyRenderHandler;

// The picture of a render window: an opaque image of the handler's size that the rectangles of the
// render are copied into as they arrive.
class KYCORE_EXPORT KyPaintedWgt : public QWidget
{
    Q_OBJECT
public:
    KyPaintedWgt(QWidget* parent, KyRenderHandler* handler);
    ~KyPaintedWgt() override;

    void passData(const KyRenderData& data);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
