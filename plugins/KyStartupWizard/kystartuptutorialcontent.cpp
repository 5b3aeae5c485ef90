/*
 * Reads a tutorial listing through a forward-only cursor over an XML document. loadTutorialList
 * chooses the folder and sets the cursor on the first entry; each nextTutorial call then delivers
 * one entry and moves on. Loading must come first, because without it the cursor is null and
 * nextTutorial returns false at once.
 */
#include "kystartuptutorialcontent.h"

#include "kystartuptutorialsfolder.h"

#include "base/kyapp.h"
#include "content/kycontentfile.h"
#include "content/kycontentfolder.h"
#include "content/kycontentmgr.h"

#include <QtCore/QFile>
#include <QtGui/QPixmap>
#include <QtXml/QDomDocument>

struct KyStartupTutorialContent::Private
{
    QDomDocument document;
    // The entry that the next call will read; null before loading and after the last entry.
    QDomNode current;
    QDomElement root;
    QString folderPath;
    // Borrowed from the content manager's folders and not deleted here.
    KyContentFolder* folder = nullptr;
};

KyStartupTutorialContent::KyStartupTutorialContent()
    : d(std::make_unique<Private>())
{
}

KyStartupTutorialContent::~KyStartupTutorialContent() = default;

bool KyStartupTutorialContent::loadTutorialList()
{
    KyContentMgr* content = kyApp ? kyApp->getContentMgr() : nullptr;
    for (int i = 0; content && i < content->getNumContentDirectories(); ++i) {
        KyContentFolder* folder = KyStartupTutorialsFolder::find(content->getContentDirectory(i));
        if (!folder)
            continue;
        if (!folder->filesAreLoaded())
            folder->loadFiles();
        d->folder = folder;
        d->folderPath = folder->getFullPath();
        QFile file(d->folderPath + QStringLiteral("/TutorialsDB.xml"));
        QDomDocument document;
        if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
            continue;
        const QDomElement root = document.documentElement();
        // The first child may be a node of any kind, so a comment ahead of the first "Tutorial"
        // also rules a listing out, as does an empty root.
        if (root.tagName() != QLatin1String("Tutorials") || !root.firstChild().isElement()
            || root.firstChild().toElement().tagName() != QLatin1String("Tutorial"))
            continue;
        d->document = document;
        d->root = root;
        d->current = root.firstChild();
        return true;
    }
    return false;
}

bool KyStartupTutorialContent::nextTutorial(QString* path, QPixmap* icon, QString* description)
{
    const QDomNode node = d->current;
    if (node.isNull())
        return false;
    // The cursor moves before the entry is checked, so a rejected entry is not read a second time.
    d->current = node.nextSibling();
    // Position matters: "Filename" must be the entry's first child and "Description" the node
    // directly after it. toElement yields a null element for any other kind of node, which the
    // checks turn into false.
    const QDomElement name = node.firstChild().toElement();
    if (!node.isElement() || name.isNull() || name.tagName() != QLatin1String("Filename") || !d->folder)
        return false;
    const QString fileName = name.text();
    *path = d->folderPath + QLatin1Char('/') + fileName;
    // Only a file of the folder itself, by its exact name: a name with a separator matches none.
    KyContentFile* file = d->folder->getFirstFile();
    // In a folder holding "intro.ks", the name "intro.ks" matches, while "Intro.ks" and
    // "sub/intro.ks" run off the end of the list and make the call return false.
    while (file && file->getName() != fileName)
        file = file->getNext();
    if (!file)
        return false;
    *icon = file->getIcon();
    // The path and icon are already written by now, so the outputs are meaningful only when the
    // result is true.
    const QDomElement text = name.nextSibling().toElement();
    if (text.isNull() || text.tagName() != QLatin1String("Description"))
        return false;
    *description = text.text();
    return true;
}
