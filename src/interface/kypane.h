#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

#include <memory>

Q_MOC_INCLUDE("actions/kyactionmenu.h")
Q_MOC_INCLUDE("interface/kypanegroup.h")
Q_MOC_INCLUDE("interface/kypanesettings.h")

class KyActionMenu;
class KyPaneGroup;
class KyPaneSettings;

// Base of the panes of the main window, built in or from plug-ins. The pane manager receives every
// factory whose class derives from it and makes one pane of each, which lives as a tab (or a hidden
// member) of one pane group at a time. The object name is the pane's label; the class name is its
// identity in layout and interface files.
class KYCORE_EXPORT KyPane : public QWidget
{
    Q_OBJECT
    friend class KyPaneGroup;

public:
    explicit KyPane(QWidget* parent = nullptr);
    explicit KyPane(const QString& name);
    ~KyPane() override;

    // Fills the default options menu with the pane's entries; the base pane has none.
    virtual void buildOptionsMenu(KyActionMenu* menu) const;
    // Grows whenever the default options menu changes: a stored menu replaces the default only
    // when it is at least as new.
    virtual int getOptionsMenuVersion() const;
    // What the pane keeps per layout.
    virtual void saveSettings(KyPaneSettings& settings) const;

public slots:
    // Rebuilds the pane's content from the scene.
    virtual void refresh();
    virtual void restoreSettings(const KyPaneSettings& settings);
    // For scripts, from pane settings (KyPaneSettings) they made or were given.
    void restoreSettings(const QVariant& settings);
    // A null group is refused; another group takes the pane as its last tab.
    void moveToGroup(KyPaneGroup* group);
    void showPane();
    void hidePane();
    KyPaneGroup* getPaneGroup() const;
    // Made and filled on first use; owned by the pane.
    KyActionMenu* getOptionsMenu();

signals:
    void visibilityChanged(bool onOff);
    void menuChanged();

protected:
    // The pane takes the menu and deletes the one it had.
    void setOptionsMenu(KyActionMenu* menu);
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setGroup(KyPaneGroup* group);

    struct Private;
    std::unique_ptr<Private> d;
};
