#pragma once

#include "opengl/kyview.h"

#include <memory>

class KyMenuButton;
class KyUVWgt;

// A view a viewport frame shows in place of its 3D view: the UV layouts of the selected nodes, or
// of the shapes that use the selected materials. Selection changes are coalesced into one posted
// refresh while the view is visible, and nothing refreshes while a scene loads.
class KyUVView : public KyView
{
    Q_OBJECT
public:
    // The event the view posts to itself for its deferred refresh.
    enum : int { RefreshEvent = 56471 };

    Q_INVOKABLE KyUVView();
    ~KyUVView() override;

    QString getDescription() const override;
    QPixmap getIcon() const override;

    KyUVWgt* getUVWidget() const;
    KyMenuButton* getViewModeButton() const;

public slots:
    void postRefreshEvent();
    void changeViewMode(int newMode);

protected:
    void customEvent(QEvent* event) override;
    // Called once by the constructor.
    virtual void createViewModeButton();

protected slots:
    void refreshUVList();
    void blockRefreshEvents();
    void unblockRefreshEvents();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
