#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QWidget>

#include <memory>

// A strip of widgets floating over its parent, anchored at one point and growing from it in one
// direction (0 left to right, 1 right to left, 2 top to bottom, 3 bottom to top), with a toggle
// strip at its far end. A press on the toggle folds the strip to the toggle alone or unfolds it,
// in three steps of 50 ms. The bar places itself; no layout of the parent manages it.
class KYCORE_EXPORT KyCollapsibleToolBar : public QWidget
{
    Q_OBJECT
public:
    KyCollapsibleToolBar(QWidget* parent, int direction, const char* name = nullptr);
    ~KyCollapsibleToolBar() override;

    void addWidget(QWidget* widget);
    // The widgets keep their order; the toggle keeps its thickness across the old direction.
    void setDirection(int direction);
    int getDirection() const;
    bool isCollapsed() const;
    void collapse(bool animate);
    void expand(bool animate);
    void toggle(bool animate);
    QPoint getAnchorPos() const;
    void setAnchorPos(const QPoint& anchor);
    // The length along the direction when expanded: the toggle and every widget, hidden ones too.
    int getFullLength() const;

    bool event(QEvent* event) override;

protected:
    void setExtent(int length);
    void updateExtent();
    void updatePosition();
    void timerEvent(QTimerEvent* event) override;

private:
    bool isHorizontal() const;
    int toggleThickness() const;
    void startAnimation();

    struct Private;
    std::unique_ptr<Private> d;
};
