#pragma once

#include "base/kycoreexport.h"
#include "base/kybase.h"

class Ky3DViewport;
class KyActionMenu;
class KyDrawStyle;
class KyMenu;
class KyViewportMgr;
class QEvent;
class QKeyEvent;
class QMouseEvent;
class QPoint;
class QWidget;

// Base of the viewport tools (pick, move, rotate ...). The viewport manager receives every factory
// whose class derives from it. The virtual interface is shared with plug-in tools, so its order
// stays as it is.
class KYCORE_EXPORT KyViewTool : public KyBase
{
    Q_OBJECT
public:
    explicit KyViewTool(QObject* parent = nullptr);
    ~KyViewTool() override;

    virtual void activate();
    virtual void deactivate();
    // True when the tool takes the press; the view then sends it the drag and the release.
    virtual bool mousePress(Ky3DViewport* view, QMouseEvent* event);
    virtual bool mouseDoubleClick(Ky3DViewport* view, QMouseEvent* event);
    virtual void mouseMove(Ky3DViewport* view, QMouseEvent* event);
    virtual void mouseRelease(Ky3DViewport* view, QMouseEvent* event);
    virtual void mouseOver(Ky3DViewport* view, QMouseEvent* event);
    virtual void mouseLeave(Ky3DViewport* view, QEvent* event);
    virtual void keyPress(Ky3DViewport* view, QKeyEvent* event);
    virtual void keyRelease(Ky3DViewport* view, QKeyEvent* event);
    // Adds the tool's entries to the view's context menu; a tool that adds any connects the
    // menu's activated(int) to a slot of its own. position is in the view's coordinates.
    virtual void contextMenu(Ky3DViewport* view, KyMenu* menu, const QPoint& position);
    // The tool's overlay over the scene in view, in the normal pass and, with the pick style, in
    // the view's pick pass, where handles the tool lets be picked are drawn in their pick
    // colours. Every tool draws.
    virtual void draw(const KyDrawStyle& style, Ky3DViewport* view) const = 0;
    virtual QString whatsThisText() const;
    // The tool's settings pane; null when it has none.
    virtual QWidget* getPane(QWidget* parent) const;
    virtual void buildOptionsMenu(KyActionMenu* menu) const;
    virtual int getOptionsMenuVersion() const;
    virtual void added(KyViewportMgr* mgr);

public slots:
    // The tool's option menu, made and filled by buildOptionsMenu on first use; the tool owns it.
    // The user's changes to it are kept: the default interface does not rebuild it.
    KyActionMenu* getOptionsMenu();

signals:
    // The tool's overlay changed: the views must repaint.
    void drawnDataChanged();
    // When the viewport manager makes the tool the active one, and when another takes its place.
    void activated();
    void deactivated();

private:
    KyActionMenu* m_optionsMenu = nullptr;
};
