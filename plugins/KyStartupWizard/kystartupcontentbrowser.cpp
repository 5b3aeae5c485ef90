/*
 * Walks the content directories in order, asks KyStartupTutorialsFolder::find for each one's
 * tutorials folder, and points the main window's library pane at the first one it can show. The
 * class keeps no state, so each call looks up the manager, the window and the pane again.
 */
#include "kystartupcontentbrowser.h"

#include "kystartuptutorialsfolder.h"

#include "base/kyapp.h"
#include "content/kycontentfolder.h"
#include "content/kycontentmgr.h"
#include "interface/kymainwindow.h"
#include "interface/kypane.h"
#include "interface/kypanemgr.h"

#include <QtCore/QMetaObject>

KyStartupContentBrowser::KyStartupContentBrowser() = default;

KyStartupContentBrowser::~KyStartupContentBrowser() = default;

bool KyStartupContentBrowser::showTutorialsFolder()
{
    KyContentMgr* content = kyApp ? kyApp->getContentMgr() : nullptr;
    // The null test is part of the loop condition: without an application or a content manager the
    // body never runs and the answer is false.
    for (int i = 0; content && i < content->getNumContentDirectories(); ++i) {
        KyContentFolder* folder = KyStartupTutorialsFolder::find(content->getContentDirectory(i));
        if (!folder)
            continue;
        KyMainWindow* window = kyApp->getInterface();
        KyPaneMgr* panes = window ? window->getPaneMgr() : nullptr;
        KyPane* library = panes ? panes->findPane("KyLibraryPane") : nullptr;
        if (!library)
            continue;
        library->showPane();
        // Reached by name: the library pane's folder slot is the pane's own interface.
        QMetaObject::invokeMethod(library, "setCurrentFolder", Q_ARG(QString, folder->getFullPath()));
        return true;
    }
    return false;
}
