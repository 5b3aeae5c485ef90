// Fuzz target of two files of the resources folder. Each input is the library pane's favourites
// file "favorites.ksx", read twice through the pane's "Reload Favorites", and the enciphered
// author record "kavstudio.dau", read where an older version kept it and where it is kept now.
// Besides the sanitizers' findings, an input fails when the menu holds more favourites than the
// text names, when a favourite that lies outside the mapped folder can be chosen, when a submenu
// of an earlier reading outlives it, when the two places of the record read differently, or when
// a record read and written again reads otherwise.
//
// The core without interface runs from a home folder of its own below KY_FUZZ_WORK_DIR, with one
// mapped content folder. With KY_FUZZ_SEED_DIR set, the target first writes seed inputs there.
#include "base/kyapp.h"
#include "base/kyauthor.h"
#include "base/kylocalcipher.h"
#include "content/kycontentmgr.h"
#include "content/kylibraryfavorite.h"
#include "content/kylibrarypane.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QString>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include "kyfuzzcore.h"

#include <cstdlib>
#include <memory>

namespace {

KyLibraryPane*& kyFuzzPane()
{
    static KyLibraryPane* pane = nullptr;
    return pane;
}

QString& kyFuzzMapped()
{
    static QString folder;
    return folder;
}

bool kyFuzzWrite(const QString& path, const QByteArray& bytes)
{
    return kyFuzzWriteInput(path, reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
}

void kyFuzzWriteSeeds(const QString& folder)
{
    QDir().mkpath(folder);
    kyFuzzWrite(folder + QStringLiteral("/menu.xml"),
                "<KavStudioFavorites><FavoritesMenu><Favorite Folder=\"mapped/hats\" Label=\"Hats\"/><Separator/>"
                "<SubMenu Label=\"More\" Icon=\"x.png\"><Favorite Folder=\"/\" Label=\"Root\"/></SubMenu>"
                "</FavoritesMenu><Other/></KavStudioFavorites>\n");
    kyFuzzWrite(folder + QStringLiteral("/two.xml"), "<KavStudioFavorites><FavoritesMenu/><FavoritesMenu><Favorite "
                                                     "Label=\"none\"/></FavoritesMenu></KavStudioFavorites>");
    kyFuzzWrite(folder + QStringLiteral("/root.xml"), "<Favorites><FavoritesMenu/></Favorites>");
    kyFuzzWrite(folder + QStringLiteral("/broken.xml"), "<KavStudioFavorites><FavoritesMenu><SubMenu><SubMenu>");
    // Author records as the writer makes them, one cut short in its last text.
    const KyAuthor author(QStringLiteral("Ann \u00c9lise"), QStringLiteral("ann@example.test"), QStringLiteral("http://example.test/"));
    if (writeAuthorData(&author)) {
        QFile record(kyApp->getResourcesPath() + QStringLiteral("/kavstudio.dau"));
        if (record.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = record.readAll();
            kyFuzzWrite(folder + QStringLiteral("/author.dau"), bytes);
            kyFuzzWrite(folder + QStringLiteral("/author-cut.dau"), kyLocalEncrypt(kyLocalDecrypt(bytes).left(30)));
        }
    }
}

int kyFuzzEnabledEntries(const QMenu* menu)
{
    int count = 0;
    for (const QAction* action : menu->actions()) {
        if (action->menu())
            count += kyFuzzEnabledEntries(action->menu());
        else if (!action->isSeparator() && action->isEnabled())
            ++count;
    }
    return count;
}

bool kyFuzzSame(const KyAuthor* a, const KyAuthor* b)
{
    if (!a || !b)
        return !a && !b;
    return a->getName() == b->getName() && a->getEmail() == b->getEmail() && a->getUrl() == b->getUrl();
}

void kyFuzzAuthor(const QByteArray& bytes)
{
    const QString record = kyApp->getResourcesPath() + QStringLiteral("/kavstudio.dau");
    const QString older = kyApp->getHomePath() + QStringLiteral("/kavstudio.dau");
    // Where an older version kept it: it moves, and reads as it would where it is kept now.
    QFile::remove(record);
    if (!kyFuzzWrite(older, bytes))
        std::abort();
    const std::unique_ptr<KyAuthor> moved(readAuthorData());
    if (QFile::exists(older) || !kyFuzzWrite(record, bytes))
        std::abort();
    const std::unique_ptr<KyAuthor> author(readAuthorData());
    if (!kyFuzzSame(moved.get(), author.get()))
        std::abort();
    if (!author)
        return;
    // Written again, it reads the same.
    if (!writeAuthorData(author.get()))
        std::abort();
    const std::unique_ptr<KyAuthor> again(readAuthorData());
    if (!kyFuzzSame(author.get(), again.get()))
        std::abort();
}

// The submenus the menu's entries show, at every depth.
int kyFuzzShownMenus(const QMenu* menu)
{
    int count = 0;
    for (const QAction* action : menu->actions()) {
        if (action->menu())
            count += 1 + kyFuzzShownMenus(action->menu());
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    QString home;
    kyFuzzStartCore(argc, argv, "favorites", &home);
    kyFuzzStart(kyFuzzWriteSeeds, QStringLiteral("xml"));
    QDir().mkpath(home + QStringLiteral("/mapped/hats"));
    // Favourites name their folders canonically.
    kyFuzzMapped() = QFileInfo(home + QStringLiteral("/mapped")).canonicalFilePath();
    KyContentMgr* content = kyApp->getContentMgr();
    content->removeAllContentDirectories();
    content->removeAllImportDirectories();
    content->removeAllPoserDirectories();
    content->addContentDirectory(kyFuzzMapped());
    // The pane makes its menu only when the file is there as it is built.
    QDir().mkpath(kyApp->getResourcesPath());
    if (!kyFuzzWrite(kyApp->getResourcesPath() + QStringLiteral("/favorites.ksx"), "<KavStudioFavorites/>"))
        std::abort();
    kyFuzzPane() = new KyLibraryPane;
    if (!kyFuzzPane()->getFavoritesButton())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    // Folders named relative to the home, so that inputs reach the mapped one.
    QDir::setCurrent(QFileInfo(kyFuzzMapped()).absolutePath());
    const QString file = kyApp->getResourcesPath() + QStringLiteral("/favorites.ksx");
    KyLibraryPane* pane = kyFuzzPane();
    // An input that is not read leaves the menu as it was: it starts empty.
    if (!kyFuzzWrite(file, "<KavStudioFavorites><FavoritesMenu/></KavStudioFavorites>"))
        std::abort();
    QMetaObject::invokeMethod(pane, "loadFavorites");
    if (!pane->getFavorites().isEmpty() || !kyFuzzWrite(file, text))
        std::abort();
    // Read twice, as a user reloads an unchanged file: the second reading replaces the first.
    QMetaObject::invokeMethod(pane, "loadFavorites");
    QMetaObject::invokeMethod(pane, "loadFavorites");
    const QList<KyLibraryFavorite*> favorites = pane->getFavorites();
    if (favorites.size() > text.count("Favorite"))
        std::abort();
    int inside = 0;
    for (const KyLibraryFavorite* favorite : favorites) {
        const QString path = favorite->getPath();
        if (path == kyFuzzMapped() || path.startsWith(kyFuzzMapped() + QLatin1Char('/')))
            ++inside;
    }
    // "Reload Favorites" and the favourites inside the mapped folder are all that may be chosen.
    const QMenu* menu = pane->getFavoritesButton()->menu();
    if (kyFuzzEnabledEntries(menu) > inside + 1)
        std::abort();
    // Every menu below it is one that this reading shows.
    if (menu->findChildren<QMenu*>().size() != kyFuzzShownMenus(menu))
        std::abort();
    kyFuzzAuthor(text);
    return 0;
}
