/*
 * Compares the script files of a tutorials folder with the names recorded in an XML file beside
 * them and records the newcomers. checkForNewContent fills the document and path that
 * saveCurrentContent writes out, so both must be called on the same object, the check first. Until
 * the save, additions exist only in memory.
 */
#include "kystartupcontentmgr.h"

#include "kystartuptutorialsfolder.h"

#include "base/kyapp.h"
#include "content/kycontentfile.h"
#include "content/kycontentfolder.h"
#include "content/kycontentmgr.h"

#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtCore/QStringList>
#include <QtXml/QDomDocument>

struct KyStartupContentMgr::Private
{
    // Names read from the XML file. Names discovered by a check go into the document, not in here.
    QStringList known;
    QString path;
    QDomDocument document;
};

KyStartupContentMgr::KyStartupContentMgr()
    : d(std::make_unique<Private>())
{
}

KyStartupContentMgr::~KyStartupContentMgr() = default;

bool KyStartupContentMgr::checkForNewContent()
{
    KyContentMgr* content = kyApp ? kyApp->getContentMgr() : nullptr;
    for (int i = 0; content && i < content->getNumContentDirectories(); ++i) {
        KyContentFolder* folder = KyStartupTutorialsFolder::find(content->getContentDirectory(i));
        if (!folder)
            continue;
        d->path = folder->getFullPath() + QStringLiteral("/CurrentContent.xml");
        QFile file(d->path);
        // Parsed into a local first, so a damaged file never leaves a half-read tree in the
        // member.
        QDomDocument read;
        // A missing or damaged file announces nothing: every script counts as new.
        if (file.open(QIODevice::ReadOnly) && read.setContent(&file)) {
            d->document = read;
            const QDomElement root = d->document.documentElement();
            if (root.tagName() == QLatin1String("Content")) {
                for (QDomElement name = root.firstChildElement(QStringLiteral("Filename")); !name.isNull();
                     name = name.nextSiblingElement(QStringLiteral("Filename")))
                    d->known.append(name.text());
            }
        }
        if (!folder->filesAreLoaded())
            folder->loadFiles();
        bool found = false;
        for (KyContentFile* f = folder->getFirstFile(); f; f = f->getNext()) {
            // The list lookup is case-sensitive although the extension test is not. With "a.ks"
            // known and a folder of "a.ks", "B.KSB" and "notes.txt", only "B.KSB" gets through.
            const QString name = f->getName();
            // ".ks" in any case also covers ".ksb".
            if (!name.contains(QLatin1String(".ks"), Qt::CaseInsensitive) || d->known.contains(name))
                continue;
            // An entry can only be appended below an existing root. The first new name creates
            // "Content" when no file supplied one; later names find it in place.
            if (d->document.documentElement().isNull())
                d->document.appendChild(d->document.createElement(QStringLiteral("Content")));
            QDomElement entry = d->document.createElement(QStringLiteral("Filename"));
            entry.appendChild(d->document.createTextNode(name));
            d->document.documentElement().appendChild(entry);
            found = true;
        }
        if (found)
            return true;
    }
    return false;
}

bool KyStartupContentMgr::saveCurrentContent()
{
    // Nothing gathered means nothing to write, and that counts as success.
    if (d->document.isNull() || d->path.isEmpty())
        return true;
    // The calls are chained so that commit, which puts the newly written data in place of the old
    // file, runs only after open and write have succeeded.
    QSaveFile file(d->path);
    if (!file.open(QIODevice::WriteOnly) || file.write(d->document.toString().toUtf8()) < 0 || !file.commit()) {
        if (kyApp)
            kyApp->log(QStringLiteral("The tutorials' current content could not be saved to %1: %2")
                           .arg(d->path, file.errorString()));
        return false;
    }
    return true;
}
