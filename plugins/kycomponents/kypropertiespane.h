#pragma once

#include "interface/kypane.h"

#include <memory>

class KyPropertyListView;
class QLabel;

// The pane with which figures are posed: one editor for every property of the selected nodes, in
// groups that follow their property groups, under a caption that names the selection. Scene
// changes are coalesced into one posted refresh, and nothing refreshes while a scene loads.
class KyPropertiesPane : public KyPane
{
    Q_OBJECT
public:
    Q_INVOKABLE KyPropertiesPane();
    ~KyPropertiesPane() override;

    bool event(QEvent* event) override;
    void buildOptionsMenu(KyActionMenu* menu) const override;
    int getOptionsMenuVersion() const override;
    void saveSettings(KyPaneSettings& settings) const override;
    // Not a slot: scripts reach the base's slots of this name, and through them this override.
    void restoreSettings(const KyPaneSettings& settings) override;

    QLabel* getNameLabel() const;
    KyPropertyListView* getListView() const;

public slots:
    void refresh() override;
    virtual void toggleShowHidden();
    virtual void showHidden(bool onOff);
    bool showingHidden() const;

signals:
    void showingHiddenChanged(bool onOff);

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void updateSelection();
    void needRefresh();
    void blockRefresh();
    void unblockRefresh();
    void nodeDeleted(QObject* object);

private:
    void readSelection();
    void rebuildList();

    struct Private;
    std::unique_ptr<Private> d;
};
