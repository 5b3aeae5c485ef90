#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QMenu>

#include <memory>

class Ky3DViewport;
class KyNode;

// The menu that opens when a content drag rests over a 3D view: how the dropped content is to
// relate to the node under the cursor (fit to its figure, parent to it, apply to it). It is a
// popup of its own, without a parent; the view that shows it keeps it. It closes as soon as the
// pointer leaves it, so that a drag that moves on is not held up by it.
class KYCORE_EXPORT KyContentDragContextMenu : public QMenu
{
    Q_OBJECT
public:
    KyContentDragContextMenu(Ky3DViewport* viewport, const QString& name);
    ~KyContentDragContextMenu() override;

    // Fills the menu with the choices for a drop onto target (null: only "Default Load").
    void buildDropContextMenu(KyNode* target);
    // The identifier of one of the menu's items; -1 for anything else.
    int getItemId(const QAction* action) const;
    // The drop mode of the item; 0 when it names none.
    int getItemMode(int id) const;
    // The node of the item; null when it names none or the node is gone.
    KyNode* getItemNode(int id) const;
    Ky3DViewport* getViewport() const;

protected:
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void addItem(const QString& text, int mode, KyNode* node);

    struct Private;
    std::unique_ptr<Private> d;
};
