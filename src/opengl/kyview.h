#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QWidget>

#include <memory>

// Base of the views a viewport can show. The viewport manager receives every factory whose class
// derives from it.
class KYCORE_EXPORT KyView : public QWidget
{
    Q_OBJECT
public:
    explicit KyView(QWidget* parent = nullptr);
    ~KyView() override;

public slots:
    // Makes the view's OpenGL context current: the toolkit's share context, on a surface of the
    // view's own while the view has no window of its own to draw into.
    virtual bool makeCurrent();
    // Whether the OpenGL context current now draws for this view.
    virtual bool isCurrent() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
