#pragma once

#include "base/kycoreexport.h"

#include <memory>

class QPainter;
class QRect;
class QWidget;

// The one off-screen buffer of the interface's custom-painted widgets, made on the stack of a
// paint handler. Areas up to 600 x 400 pixels draw into one pixmap shared by the whole process and
// are copied to the widget when the buffer goes; larger areas, and a buffer made while another
// holds the pixmap, paint straight onto the widget. Either way the caller draws in widget
// coordinates through painter().
class KYCORE_EXPORT KySharedDoubleBuffer
{
public:
    KySharedDoubleBuffer(QWidget* widget, const QRect& rect);
    ~KySharedDoubleBuffer();
    KySharedDoubleBuffer(const KySharedDoubleBuffer&) = delete;
    KySharedDoubleBuffer& operator=(const KySharedDoubleBuffer&) = delete;

    // Null for a null widget: nothing may be drawn then.
    QPainter* painter() const;
    // Copies what was drawn into the shared pixmap to the widget and ends the drawing; a second
    // call, and the one the destructor makes, do nothing.
    void flush();

    static constexpr int sharedWidth = 600;
    static constexpr int sharedHeight = 400;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
