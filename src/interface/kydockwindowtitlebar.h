#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QWidget>

#include <memory>

class KyDockWindow;

// The strip along the top of a floating dock window by which the user drags it, with a close
// square at its right end and a grip in its middle. It only reports what the pointer does; the
// window moves itself.
class KYCORE_EXPORT KyDockWindowTitleBar : public QWidget
{
    Q_OBJECT
public:
    explicit KyDockWindowTitleBar(KyDockWindow* window);
    ~KyDockWindowTitleBar() override;

    QRect gripRect() const;
    QRect closeRect() const;
    bool isOverClose() const;

signals:
    void closeClicked();
    // offset: where the bar was grabbed, relative to the window.
    void startDrag(const QPoint& offset, const QPoint& mousePos);
    void dragged(const QPoint& mousePos);
    void dropped(const QPoint& mousePos);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyMetrics();

    struct Private;
    std::unique_ptr<Private> d;
};
