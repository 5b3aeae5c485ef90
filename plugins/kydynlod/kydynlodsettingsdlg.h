#pragma once

#include "kydynlodsettings.h"

#include <QtWidgets/QDialog>

#include <memory>

class QMenu;
class QPushButton;
class QTreeWidgetItem;

// "Dynamic LOD Settings": edits a working copy of a handler's settings and, in place, its level
// list (renaming, deleting and reordering). Nothing reaches the handler or the meshes until the
// handler reads the values back after Accept.
class KyDynLodSettingsDlg : public QDialog
{
    Q_OBJECT
public:
    KyDynLodSettingsDlg(QWidget* parent, KyDynLodSettings* settings);
    ~KyDynLodSettingsDlg() override;

    // The working values; level choices are positions in the level list, deleted ones counted.
    const KyDynLodSettings& getValues() const;

protected slots:
    void doAccept();
    void doReject();
    void reject() override;
    void dynLodTypeChanged(int radioSel);
    void levelMenuBuild();
    void levelMenuButtonUpdate(QMenu* srcMenu, int menuId);
    void simpleChangedView(int menuId);
    void simpleChangedRender(int menuId);
    void advancedChangedMenu0(int menuId);
    void advancedChangedMenu1(int menuId);
    void advancedChangedMenu2(int menuId);
    void advancedChangedDist0();
    void advancedChangedDist1();
    void advancedChangedDist2();
    void manipToggled(bool onOff);
    void manipChangedMenu(int menuId);
    void listSelChanged(QTreeWidgetItem* sel);
    void listCmdRename();
    void listCmdDelete();
    void listCmdMoveUp();
    void listCmdMoveDn();

private:
    void buildMenu(QMenu* menu) const;
    void buildMenus();
    void fillList();
    void showValues();
    void enablePanels();
    void enableListButtons();
    void moveCurrent(int step);
    QPushButton* levelButton(const QString& objectName, const QString& text, void (KyDynLodSettingsDlg::*chosen)(int));

    struct Private;
    std::unique_ptr<Private> d;
};
