#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QFrame>

#include <memory>

class KyMainWindow;

// A tool window of the main window that holds one widget. It floats as a frame of its own above
// the main window; it can be minimised to its handle and restored.
class KYCORE_EXPORT KyDockWindow : public QFrame
{
    Q_OBJECT
public:
    KyDockWindow(KyMainWindow* mainWindow, const QString& name = QString());
    ~KyDockWindow() override;

    // The window's content; it becomes a child of the window and fills it.
    void setWidget(QWidget* widget);
    QWidget* getWidget() const;

public slots:
    bool isDocked() const;
    bool isMinimized() const;
    // Takes the window out of its dock area; a floating window stays as it is.
    virtual void undock();
    virtual void minimize();
    virtual void restore();

signals:
    void docked();
    void undocked();
    void minimized();
    void restored();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
