#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

#include <memory>

Q_MOC_INCLUDE("interface/kypane.h")
Q_MOC_INCLUDE("interface/kypanegroup.h")
Q_MOC_INCLUDE("interface/kypanelayout.h")
Q_MOC_INCLUDE("interface/kytoolbar.h")

class KyAppSettingsMgr;
class KyClassFactory;
class KyMainWindow;
class KyPane;
class KyPaneGroup;
class KyPaneLayout;
class KyToolBar;

// The registry of the panes of the interface: one pane of every registered pane class, the pane
// groups that hold them and the main window's toolbars. The main window places it directly below
// its menu bar. Slots that can fail answer an error code (0, 0x51 no such item, 0x60 bad argument).
class KYCORE_EXPORT KyPaneMgr : public QWidget
{
    Q_OBJECT
    friend class KyMainWindow;

public:
    enum DockSide { NO_DOCKING = 0, DOCK_LEFT = 1, DOCK_TOP = 2, DOCK_RIGHT = 3, DOCK_BOTTOM = 4 };
    Q_ENUM(DockSide)

    // The main window makes its own; one without a main window keeps its toolbars to itself.
    explicit KyPaneMgr(KyMainWindow* mainWindow);
    ~KyPaneMgr() override;

    // One pane of every registered class, each with an empty hidden group of its own; always 0.
    unsigned int startup(KyAppSettingsMgr* settings);

    // The pane classes in registration order, one per class name; the list exists from library
    // load, so factories can be routed here before any manager object is made.
    static void addClass(const KyClassFactory* factory);
    static const QList<const KyClassFactory*>& getClasses();

    KyMainWindow* getMainWindow() const;
    // The pane of exactly that class.
    KyPane* findPane(const char* className) const;
    QList<KyPane*> paneListIterator() const;
    QList<KyPaneGroup*> paneGroupListIterator() const;
    QList<KyToolBar*> toolBarListIterator() const;
    void hideAllPaneGroups();
    // Every pane rebuilds from the scene.
    void refreshAll();

protected:
    // The step of the "Cycle" background.
    void timerEvent(QTimerEvent* event) override;

public slots:
    QVariant showPane(const QString& className);
    QVariant showPane(KyPane* pane);
    void showAllPanes();
    QVariant hidePane(const QString& className);
    QVariant hidePane(KyPane* pane);
    void hideAllPanes();
    QVariant togglePane(const QString& className);
    QVariant togglePane(KyPane* pane);
    QVariant togglePane(int index);
    // The pane's group floats at (x, y) plus the group's drag offset, the pane in front.
    QVariant tearOffPane(const QString& className, int x = 0, int y = 0);
    QVariant tearOffPane(KyPane* pane, int x = 0, int y = 0);
    QVariant tearOffPane(int index, int x = 0, int y = 0);
    QVariant showPaneGroup(int which);
    QVariant showPaneGroup(KyPaneGroup* group);
    QVariant hidePaneGroup(int which);
    QVariant hidePaneGroup(KyPaneGroup* group);
    // Docks the group into the main window's area of that side (into its last column), or
    // undocks it for any other side.
    QVariant movePaneGroup(KyPaneGroup* group, int dock = NO_DOCKING);
    // Places in a line of the side are not kept: these change nothing.
    QVariant movePaneGroup(KyPaneGroup* group, int dock, int index, bool newLine = false);
    void clearAllGroups();
    // Every layout with the active one, memorised first, in an XML layout file: 0, or the error
    // code of the file. Reading replaces the layout list and applies the file's active layout.
    unsigned int saveLayout(const QString& path);
    unsigned int restoreLayout(const QString& path);
    // The layout file read when the application has started and written when the main window
    // closes. Another path given while the application starts or runs is read at once, with that
    // read's result; otherwise it is only kept (0).
    unsigned int setSessionLayout(const QString& path);
    QString getSessionLayout() const;

    int getNumPanes() const;
    QList<QObject*> getPaneList() const;
    KyPane* getPane(int which) const;
    KyPane* findPane(const QString& className) const;
    int getNumPaneGroups() const;
    KyPaneGroup* getPaneGroup(int which) const;
    QList<QObject*> getPaneGroupList() const;
    // True while the pane is a tab of one of the window's auto-hide bars.
    bool isUnpinnedMenu(const KyPane* pane) const;

    int getNumToolBars() const;
    KyToolBar* getToolBar(int which) const;
    KyToolBar* findToolBar(const QString& label) const;
    // The toolbar of that label, made and registered when there is none.
    KyToolBar* createToolBar(const QString& label);
    void removeToolBar(const QString& label);
    void removeAllToolBars();
    void hideAllToolBars();

    // The interface layouts of the activity bar, in order, and the one active.
    int getNumLayouts() const;
    KyPaneLayout* getLayout(int which) const;
    KyPaneLayout* findLayout(const QString& label) const;
    // The layout of that label, made and appended when there is none.
    KyPaneLayout* createLayout(const QString& label, const QString& description);
    // The list holds a reference; the first layout added becomes active.
    void addLayout(KyPaneLayout* layout);
    // Releases the list's reference; removing the active layout leaves none active.
    bool removeLayout(const QString& label);
    bool removeLayout(int which);
    void removeAllLayouts();
    KyPaneLayout* getActiveLayout() const;
    // -1 when no layout is active.
    int getActiveLayoutIndex() const;
    void setActiveLayout(int which);
    void setActiveLayout(KyPaneLayout* layout);
    // Shows or hides the activity bar.
    void enableActivityBar(bool onOff);
    bool isActivityBarEnabled() const;
    // The activity bar's background: "None", "Cycle" (every image of the backgrounds folder in
    // turn, from "Default" on) or the base name of an image there. The choice is kept in the
    // settings; a name that could reach outside the folder is refused.
    void setActivityBarImage(const QString& name);
    // The image after the one shown, in name order, wrapping around.
    void loadNextActivityBarImage();
    QString getActivityBarImage() const;
    QStringList getActivityBarImageList() const;

signals:
    void activityBarEnabled(bool onOff);
    void toolbarListChanged();
    void layoutListChanged();
    void activeLayoutChanged(int which);

private slots:
    // The session layout, or the shipped basic layout when the session one cannot be read.
    void restoreLayout();
    void saveLayout();

private:
    // The shipped basic layout of the resources folder: "basic.ksx", or else the file whose name
    // differs from it only in letter case; empty without an application.
    static QString basicLayoutPath();
    // The first group without panes, else the first group; null when there is none.
    KyPaneGroup* freeGroup() const;
    // The layouts of a file, appended without making any active, with one signal.
    void appendReadLayouts(const QList<KyPaneLayout*>& layouts);

    // Shows the background image of that base name, the PNG file before the JPEG one; warns
    // when there is neither.
    void showActivityBarImage(const QString& base);

    struct Private;
    std::unique_ptr<Private> d;
};
