#pragma once

#include "opengl/kyviewtool.h"

#include <memory>

class KyNode;

// Selects the node under the mouse: a press toggles it (after deselecting the others unless
// Control is held), a double click selects a bone's whole figure, hovering highlights the node
// and names it in the view's tool tip, and the context menu selects, re-parents and fits.
class KYCORE_EXPORT KyPickTool : public KyViewTool
{
    Q_OBJECT
public:
    Q_INVOKABLE KyPickTool();
    ~KyPickTool() override;

    void deactivate() override;
    bool mousePress(Ky3DViewport* view, QMouseEvent* event) override;
    bool mouseDoubleClick(Ky3DViewport* view, QMouseEvent* event) override;
    void mouseOver(Ky3DViewport* view, QMouseEvent* event) override;
    void mouseLeave(Ky3DViewport* view, QEvent* event) override;
    void contextMenu(Ky3DViewport* view, KyMenu* menu, const QPoint& position) override;
    // The box of the highlighted node; nothing in the pick pass.
    void draw(const KyDrawStyle& style, Ky3DViewport* view) const override;

protected:
    // For the tools built on this one, which give their own display name.
    explicit KyPickTool(const char* name);
    // Makes the node the scene's highlighted node unless it already is.
    void setHighlightNode(KyNode* node);

private slots:
    void menuSelection(int id);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
