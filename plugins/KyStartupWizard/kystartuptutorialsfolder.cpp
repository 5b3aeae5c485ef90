/*
 * Finds a content directory's tutorials folder by a case-sensitive name match over its direct
 * subfolders, as the lookup step for the classes that walk the content directories.
 */
#include "kystartuptutorialsfolder.h"

#include "content/kycontentfolder.h"

#include <QtCore/QString>

KyContentFolder* KyStartupTutorialsFolder::find(KyContentFolder* directory)
{
    // Callers pass the result of getContentDirectory unchecked and rely on this test.
    if (!directory)
        return nullptr;
    if (!directory->foldersAreLoaded())
        directory->loadFolders();
    for (KyContentFolder* folder = directory->getFirstFolder(); folder; folder = folder->getNext()) {
        if (folder->getFolderName() == QLatin1String("Tutorials"))
            return folder;
    }
    return nullptr;
}
