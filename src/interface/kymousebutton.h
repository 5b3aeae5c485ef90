#pragma once

#include "base/kycoreexport.h"
#include "interface/kystyledbutton.h"

#include <memory>

class QPixmap;

// An image button that can also be dragged on: in drag mode a press hides the pointer and parks
// it in the middle of the main window, so a drag is never stopped by the screen's edge, and
// every move reports the pointer's total offset since the press. The release puts the pointer
// back where it was pressed. A right-button press shows the alternate images until the release.
class KYCORE_EXPORT KyMouseButton : public KyStyledButton
{
    Q_OBJECT
public:
    KyMouseButton(QWidget* parent, const char* name, bool dragMode);
    // Both image sets are the three images.
    KyMouseButton(QWidget* parent, const char* name, const QPixmap& defaultPix, const QPixmap& disablePix,
                  const QPixmap& hilightPix, bool dragMode);
    ~KyMouseButton() override;

    // Shown enabled, disabled, and while the pointer is over the button or it is down.
    void setPixmaps(const QPixmap& defaultPix, const QPixmap& disablePix, const QPixmap& hilightPix);
    void setAltPixmaps(const QPixmap& defaultPix, const QPixmap& disablePix, const QPixmap& hilightPix);
    bool isDragMode() const;

    // The largest of the images.
    QSize sizeHint() const override;

signals:
    // After the plain pressed() of every press, with the button that was pressed.
    void pressed(Qt::MouseButton button);
    // In drag mode: the pointer's total offset since the press.
    void dragged(const QPoint& offset);
    void rightClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void drawButtonLabel(QPainter* painter) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
