#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

Q_MOC_INCLUDE("interface/kypane.h")
Q_MOC_INCLUDE("interface/kytoolbar.h")

class KyClassFactory;
class KyPane;
class KyToolBar;
class QMainWindow;

// Makes and keeps the panes of the main window, one pane of each registered pane class, each in
// a dock of its own, and the window's toolbars.
class KYCORE_EXPORT KyPaneMgr : public QObject
{
    Q_OBJECT
public:
    // Makes the panes of the registered classes, hidden, in registration order.
    explicit KyPaneMgr(QMainWindow* mainWindow);
    ~KyPaneMgr() override;

    // The pane classes in registration order, one per class name; the list exists from library
    // load, so factories can be routed here before any manager object is made.
    static void addClass(const KyClassFactory* factory);
    static const QList<const KyClassFactory*>& getClasses();

    // The pane of exactly that class.
    KyPane* findPane(const char* className) const;
    QList<KyPane*> paneListIterator() const;
    // True while the pane is a tab of one of the window's auto-hide bars.
    bool isUnpinnedMenu(const KyPane* pane) const;

    QList<KyToolBar*> toolBarListIterator() const;

public slots:
    int getNumPanes() const;
    KyPane* getPane(int which) const;
    // 0 on success.
    int showPane(KyPane* pane);
    int hidePane(KyPane* pane);

    int getNumToolBars() const;
    KyToolBar* getToolBar(int which) const;
    KyToolBar* findToolBar(const QString& label) const;
    // The toolbar of that label, made and registered when there is none.
    KyToolBar* createToolBar(const QString& label);
    void removeAllToolBars();

signals:
    void toolbarListChanged();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
