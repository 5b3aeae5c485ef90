#pragma once

#include <QtWidgets/QStyle>
#include <QtWidgets/QWidget>

// The house style's custom metrics and drawings that the viewport controls size and paint
// themselves by, counted from the toolkit's custom bases.
namespace KyViewportMetrics {

enum Metric {
    BarThickness = 42,   // bars, buttons and the anchor
    MinimizedAnchor = 43,
    FloatingMargin = 44, // of the floating controls from the view's edges
    FrameWidth = 58,     // of a viewport frame; 0 draws none
    MenuExtraWidth = 62  // of the camera and draw-style menus
};

enum Primitive {
    MinimizedAnchorPanel = 55,
    ToolBarBackground = 58
};

enum Pixmap {
    DefaultAnchorIcon = 31
};

inline int metric(const QWidget* widget, Metric which)
{
    return widget->style()->pixelMetric(QStyle::PixelMetric(int(QStyle::PM_CustomBase) + int(which)), nullptr, widget);
}

inline QStyle::PrimitiveElement primitive(Primitive which)
{
    return QStyle::PrimitiveElement(int(QStyle::PE_CustomBase) + int(which));
}

} // namespace KyViewportMetrics
