#pragma once

#include "base/kycoreexport.h"

#include <QtGui/QPixmap>
#include <QtOpenGLWidgets/QOpenGLWidget>

#include <memory>

class KyGLContext;

// Base of the views a viewport can show. The viewport manager receives every factory whose class
// derives from it.
class KYCORE_EXPORT KyView : public QOpenGLWidget
{
    Q_OBJECT
public:
    explicit KyView(QWidget* parent = nullptr);
    ~KyView() override;

    // The view's context choice: its format asks for multisampling when antialiasing is enabled.
    const KyGLContext* getGLContext() const;

    // What the viewport's menu says of the view.
    virtual QString getDescription() const;
    virtual QPixmap getIcon() const;

public slots:
    // Makes the view's OpenGL context current: its own once it draws on the screen, else the
    // toolkit's share context on a surface of the view's own.
    virtual bool makeCurrent();
    // Whether the OpenGL context current now draws for this view.
    virtual bool isCurrent() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
