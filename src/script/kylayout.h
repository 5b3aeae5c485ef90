#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>

#include <memory>

class KyWidget;
class QLayout;

// The base of the scripts' layouts. A layout is made as the top layout of a widget (margin 0, the
// style's spacing) or inside another layout; it belongs to that widget or layout and stays when
// the wrapper goes. A wrapper whose layout went with its widget ignores every call.
class KYCORE_EXPORT KyLayout : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int margin READ getMargin WRITE setMargin)
    Q_PROPERTY(int spacing READ getSpacing WRITE setSpacing)
    Q_PROPERTY(bool autoAdd READ getAutoAdd WRITE setAutoAdd)

public:
    ~KyLayout() override;

    // The wrapped layout; null once it is gone.
    QLayout* getLayout() const;
    // The layout of a wrapper; null for no wrapper or one whose layout is gone.
    static QLayout* layoutOf(const KyLayout* wrapper);
    // Whether a layout can be made on the widget: one that has a layout already takes no second.
    static bool canLayOut(const KyWidget* widget);

    int getMargin() const;
    void setMargin(int margin);
    int getSpacing() const;
    void setSpacing(int spacing);
    // New child widgets of the layout's widget join the layout by themselves.
    bool getAutoAdd() const;
    void setAutoAdd(bool autoAdd);

protected:
    // Wraps a layout made as the top layout of widget.
    KyLayout(QLayout* layout, KyWidget* widget);
    // Wraps a layout made to go inside parent.
    KyLayout(QLayout* layout, KyLayout* parent);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
