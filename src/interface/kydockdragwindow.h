#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QFrame>

class KyMainWindow;

// The half-transparent stand-in that follows the pointer while a dock window or a divider is
// dragged, so that nothing else is laid out or repainted during the drag; one for the main
// window, hidden while nothing is dragged. Any key or button on it, or a move over it without
// a button, ends it.
class KYCORE_EXPORT KyDockDragWindow : public QFrame
{
    Q_OBJECT
public:
    explicit KyDockDragWindow(KyMainWindow* mainWindow);
    ~KyDockDragWindow() override;

    // What the window shows: the picture of what is dragged, or a plain colour.
    void setBackgroundPixmap(const QPixmap& pixmap);
    void setBackgroundColor(const QColor& color);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};
