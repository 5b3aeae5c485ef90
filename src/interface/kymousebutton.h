#pragma once

#include "base/kycoreexport.h"
#include "interface/kystyledbutton.h"

#include <memory>

class QPixmap;

// An image button that can also be dragged on: in drag mode a press hides the pointer and parks
// it in the middle of the main window, so a drag is never stopped by the screen's edge, and
// every move reports the pointer's total offset since the press. The release puts the pointer
// back where it was pressed. In drag mode a right-button press shows the alternate images until
// the release.
class KYCORE_EXPORT KyMouseButton : public KyStyledButton
{
    Q_OBJECT
public:
    // Without images.
    KyMouseButton(QWidget* parent, const char* name, bool dragMode);
    // The image serves for all six.
    KyMouseButton(QWidget* parent, const char* name, const QPixmap& icon, bool dragMode);
    // The first image for the three normal ones, the second for the three alternate ones.
    KyMouseButton(QWidget* parent, const char* name, const QPixmap& icon, const QPixmap& altIcon, bool dragMode);
    // Both sets are the three images.
    KyMouseButton(QWidget* parent, const char* name, const QPixmap& defaultPix, const QPixmap& disablePix,
                  const QPixmap& hilightPix, bool dragMode);
    KyMouseButton(QWidget* parent, const char* name, const QPixmap& defaultPix, const QPixmap& disablePix,
                  const QPixmap& hilightPix, const QPixmap& altDefaultPix, const QPixmap& altDisablePix,
                  const QPixmap& altHilightPix, bool dragMode);
    ~KyMouseButton() override;

    bool isDragMode() const;

    // The size of the image set given last (the largest of its three images); 2 x 2 before any.
    QSize sizeHint() const override;

public slots:
    // Shown enabled, disabled, and while the pointer is over the button or it is down; the one
    // image form shows the same image in all three cases.
    void setPixmaps(const QPixmap& defaultPix, const QPixmap& disablePix, const QPixmap& hilightPix);
    void setPixmaps(const QPixmap& icon);
    void setAltPixmaps(const QPixmap& defaultPix, const QPixmap& disablePix, const QPixmap& hilightPix);
    void setAltPixmaps(const QPixmap& icon);

signals:
    // After the plain pressed() of every press, with the button that was pressed (left 1, right 2,
    // middle 4).
    void pressed(Qt::MouseButton button);
    // While a button is held: the pointer's total offset since the press, (0, 0) outside drag mode.
    void dragged(const QPoint& offset);
    void rightClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void drawButtonLabel(QPainter* painter) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
