#pragma once

#include "base/kycoreexport.h"
#include "interface/kylocation.h"

#include <QtWidgets/QWidget>

#include <memory>

Q_MOC_INCLUDE("interface/kydockwindow.h")

class KyDividerBar;
class KyDockArea;
class KyDockWindow;

// One column of a dock area: dock windows one after another along the edge, sharing its length
// by their lengths, and on the inner side a divider by which the user makes the column deeper
// or shallower or folds it away to the divider alone.
class KYCORE_EXPORT KyDockAreaColumn : public QWidget
{
    Q_OBJECT
public:
    KyDockAreaColumn(KyDockArea* area, KyLocation location);
    ~KyDockAreaColumn() override;

    KyLocation location() const;
    // At the length coordinate pos along the column (negative: at the end).
    void addWindow(KyDockWindow* window, int pos);
    // False when the window is not in the column.
    bool removeWindow(KyDockWindow* window);
    bool hasWindow(const KyDockWindow* window) const;
    // Every window's length becomes what it has on screen.
    void normalize();
    // The preferred depth grows to the minimum depth when it is below.
    void updateMinDepth();
    // In global coordinates, the line that marks where a window dropped at the length coordinate
    // pos would go; both points (0, 0) for a column without windows.
    void getDockPreview(int pos, QPoint& p1, QPoint& p2) const;
    KyDividerBar* getDivider() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    void setPreferredDepth(int depth);
    void minimize();
    void restore();
    void toggleMinimized();
    int getNumWindows() const;
    KyDockWindow* getWindow(int which) const;
    bool isMinimized() const;
    int depth() const;
    int getPreferredDepth() const;
    int minimumDepth() const;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void adjustHandle(int distance);
    void windowLengthUpdate();
    void windowMinimized(KyDockWindow* window);
    void windowRestored(KyDockWindow* window);
    void needLayout();

private:
    // The index a window at the length coordinate pos goes to; the number of windows for the end.
    int indexAt(int pos) const;
    void updateStretch();
    void updateAreaGeometry();

    struct Private;
    std::unique_ptr<Private> d;
};
