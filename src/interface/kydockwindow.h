#pragma once

#include "base/kycoreexport.h"
#include "interface/kylocation.h"

#include <QtWidgets/QFrame>

#include <memory>

class KyDockArea;
class KyMainWindow;

// A tool window of the main window that holds one widget. It floats as a frame of its own above
// the main window or docks in a column of one of the main window's dock areas; it can be
// minimised to its handle and restored.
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
    // Into the area's column columnNum, or a new column when there is no such column.
    virtual void dock(KyDockArea* area, int columnNum);
    // Into a new column of the area, or its last column.
    virtual void dock(KyDockArea* area, bool newColumn);
    // Back into the area the window was last docked in.
    virtual void dock();
    void dock(KyDockArea* area);
    // Takes the window out of its dock area, back where it last floated; a floating window stays
    // as it is.
    virtual void undock();
    void toggleDock();
    // Frames the window for showing out of an auto-hide bar on that edge: no title bar.
    void toggleStateForAH(KyLocation location);
    // The area the window is docked in or was last docked in.
    KyDockArea* getArea() const;
    void setColumnNum(int columnNum);
    int getColumnNum() const;
    virtual void minimize();
    virtual void restore();

signals:
    void docked();
    void undocked();
    void minimized();
    void restored();
    void unpinnedAboutToHide();

private:
    void placeInArea(KyDockArea* area, bool byColumn, bool newColumn, int columnNum);

    struct Private;
    std::unique_ptr<Private> d;
};
