// Services of the application object: folders, versions, system facts, URLs, the translation,
// the interface style and the update check.
#include "base/kyapp.h"

#include "base/kyapp_p.h"
#include "base/kyappsettingsmgr.h"
#include "base/kystylerebuildevent.h"
#include "interface/kyupdatecheck.h"
#include "style/kystyle.h"

#include <QtCore/QDate>
#include <QtCore/QDirIterator>
#include <QtCore/QLocale>
#include <QtCore/QStorageInfo>
#include <QtCore/QSysInfo>
#include <QtCore/QTranslator>
#include <QtCore/QUrl>
#include <QtGui/QCursor>
#include <QtGui/QDesktopServices>

static const unsigned char kyAppMajor = 2;
static const unsigned char kyAppMinor = 0;
static const unsigned char kyAppRevision = 0;
static const unsigned short kyAppBuild = 16;

QString KyApp::getHomePath() const
{
    return d->homePath;
}

QString KyApp::getShadersPath() const
{
    return d->homePath + QStringLiteral("/shaders");
}

QString KyApp::getUtilitiesPath() const
{
    return d->homePath + QStringLiteral("/bin");
}

QString KyApp::getPluginsPath() const
{
    return d->homePath + QStringLiteral("/plugins");
}

// A slave core shares its home with any KAV Studio running on the same installation, so its
// temporary and render files go to a folder of its own that no other process touches.
QString KyApp::getTempPath() const
{
    // Process 4242, for example, uses temp/bridge-4242 below the home folder.
    if (d->slave)
        return d->homePath + QStringLiteral("/temp/bridge-%1").arg(QCoreApplication::applicationPid());
    return d->homePath + QStringLiteral("/temp");
}

// Made with its parents, yet only inside a home that exists: a core whose home is missing does not
// create it.
bool kyAppMakeTempFolder(const QString& home, const QString& folder)
{
    if (QFileInfo(folder).isDir())
        return true;
    if (!QFileInfo(home).isDir())
        return false;
    return QDir().mkpath(folder);
}

QString KyApp::getScriptsPath() const
{
    return d->homePath + QStringLiteral("/scripts");
}

QString KyApp::getResourcesPath() const
{
    return d->homePath + QStringLiteral("/resources");
}

QString KyApp::getDocumentationPath() const
{
    return d->homePath + QStringLiteral("/docs");
}

QString KyApp::getTempFilename()
{
    const QString temp = getTempPath();
    kyAppMakeTempFolder(d->homePath, temp);
    // Only a name is made, no file. With the counter at 7 the result ends in /d7 and the next call
    // gives /d8. A name is returned even if the folder could not be made.
    return temp + QStringLiteral("/d%1").arg(d->tempFileCounter++);
}

QString KyApp::getTempRenderFilename()
{
    const QString render = getTempPath() + QStringLiteral("/render");
    kyAppMakeTempFolder(d->homePath, render);
    // The same path on each call, unlike getTempFilename(), which counts up. The folder is made
    // first, so a caller can write there directly.
    return render + QStringLiteral("/r");
}

QString KyApp::getLoadSavePath() const
{
    return d->loadSavePath;
}

void KyApp::setLoadSavePath(const QString& dir)
{
    // An empty path is ignored, so the last folder can be replaced but not cleared.
    if (!dir.isEmpty() && dir != d->loadSavePath)
        d->loadSavePath = dir;
}

void KyApp::setHomePath(const QString& path)
{
    // A relative path is resolved against the current folder at this moment, so a later change of
    // that folder does not move the home. Cleaning drops a trailing slash, which the other path
    // methods count on when they append "/temp" or "/scripts".
    d->homePath = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Every plain file of temp and temp/render goes; folders stay. A slave core leaves the home's
// temporary folders to the program that owns them and removes only its own folder, whole.
void KyApp::emptyTempFolders()
{
    // Without a home the path would be /temp at the root of the file system, and the files there
    // would be deleted.
    if (d->homePath.isEmpty())
        return;
    const QString temp = getTempPath();
    if (d->slave) {
        QDir(temp).removeRecursively();
        return;
    }
    for (const QString& folder : {temp, temp + QStringLiteral("/render")}) {
        const QDir dir(folder);
        if (!dir.exists())
            continue;
        // Hidden and system files have to be asked for, since the plain file filter leaves them
        // out.
        const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& file : files)
            QFile::remove(dir.filePath(file));
    }
}

void KyApp::getDiskSpace(const QString& path, quint64* total, quint64* available) const
{
    // The canonical path is empty when the path does not exist, and both results are then 0. It
    // also resolves symbolic links, so a link reports the volume of its target.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    QStorageInfo storage(canonical.isEmpty() ? path : canonical);
    const bool valid = !canonical.isEmpty() && storage.isValid();
    // Either pointer may be null if the caller needs only the other value.
    if (total)
        *total = valid ? quint64(storage.bytesTotal()) : 0;
    if (available)
        *available = valid ? quint64(storage.bytesAvailable()) : 0;
}

QString KyApp::getAppName()
{
    return tr("KAV Studio");
}

unsigned char KyApp::getMajorVersion()
{
    return kyAppMajor;
}

unsigned char KyApp::getMinorVersion()
{
    return kyAppMinor;
}

unsigned short KyApp::getBuildNumber()
{
    return kyAppBuild;
}

unsigned int KyApp::getVersion()
{
    // One byte each for major, minor, revision and build, so that versions compare as plain
    // numbers: 2.0.0 build 16 gives 0x02000010. Only the low eight bits of the build fit, so build
    // 272 would give the same value as build 16.
    return (unsigned(kyAppMajor) << 24) | (unsigned(kyAppMinor) << 16) | (unsigned(kyAppRevision) << 8)
        | unsigned(kyAppBuild & 0xff);
}

QString KyApp::getVersionString()
{
    return QStringLiteral("%1.%2 %3").arg(kyAppMajor).arg(kyAppMinor).arg(QString());
}

QString KyApp::getLongVersionString()
{
    return QStringLiteral("%1.%2.%3.%4 %5")
        .arg(kyAppMajor)
        .arg(kyAppMinor)
        .arg(kyAppRevision)
        .arg(kyAppBuild)
        .arg(QString());
}

// Returns the text as a quoted string for a script, with the quotes included. The reserved size
// covers the text and its two quotes; escapes make the string grow beyond it.
QString KyApp::scriptLiteral(const QString& text)
{
    QString literal;
    literal.reserve(text.size() + 2);
    literal += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            literal += QStringLiteral("\\\"");
            break;
        // The backslash has to be escaped too, or a text that holds a backslash followed by n
        // would read back as a line break.
        case '\\':
            literal += QStringLiteral("\\\\");
            break;
        case '\n':
            literal += QStringLiteral("\\n");
            break;
        case '\r':
            literal += QStringLiteral("\\r");
            break;
        case '\t':
            literal += QStringLiteral("\\t");
            break;
        default:
            // Control characters, line separators and everything outside ASCII are written as
            // escapes, so the literal reads back the same whatever decoding a reader of the file
            // picks (an 8-bit script is read as Latin-1).
            if (c.unicode() < 0x20 || c.unicode() >= 0x7f)
                literal += QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0'));
            else
                literal += c;
            break;
        }
    }
    literal += QLatin1Char('"');
    return literal;
}

void KyApp::setBusyCursor()
{
    // Qt keeps override cursors on a stack, so each call needs its own clearBusyCursor() before
    // the former cursor returns.
    QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
}

void KyApp::clearBusyCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

int KyApp::platform() const
{
    return Linux;
}

int KyApp::operatingSystem() const
{
    return LinuxOS;
}

QString KyApp::operatingSystemString() const
{
    return QStringLiteral("Linux %1, Kernel %2").arg(QSysInfo::prettyProductName(), QSysInfo::kernelVersion());
}

int KyApp::modifierKeyState() const
{
    return d->modifierState;
}

void KyApp::showURL(const QString& url)
{
    if (url.isEmpty())
        return;
    QUrl target = QUrl(url, QUrl::StrictMode);
    // A path of this machine, not an address.
    if (url.startsWith(QLatin1Char('/')) || target.scheme().isEmpty())
        target = QUrl::fromLocalFile(url);
    // Only these four schemes are passed on to the desktop; others, such as ftp, end in the
    // warning. A local path has become a file address by now and passes.
    const QString scheme = target.scheme().toLower();
    if (!target.isValid()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")
            && scheme != QLatin1String("file") && scheme != QLatin1String("mailto"))) {
        qWarning("Unsupported address passed to KyApp::showURL(): %s", url.toLocal8Bit().constData());
        return;
    }
    QDesktopServices::openUrl(target);
}

KyStyle* KyApp::getStyle() const
{
    // Null when the application runs with a style of another class, so callers have to check the
    // result.
    return qobject_cast<KyStyle*>(QApplication::style());
}

QString KyApp::getStyleDefinition() const
{
    KyStyle* current = getStyle();
    return current ? current->getStyleDefinition() : QString();
}

bool KyApp::setStyleDefinition(const QString& name)
{
    if (name.isEmpty())
        return false;
    KyStyle* current = getStyle();
    // Choosing the style already in use succeeds without building it again.
    if (current && current->getStyleDefinition() == name)
        return true;
    // The same check as the style makes when it reads the stored name.
    const QString path = KyStyle::definitionFilePath(name);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    d->settings->setStringValue(QStringLiteral("StyleDefinition"), name);
    KyStyle* style = make<KyStyle>(name, d->settings);
    // A style that reports another name did not take the requested definition. It has not been
    // handed to the application yet, so it is deleted here and the current style stays in use.
    if (style->getStyleDefinition() != name) {
        delete style;
        return false;
    }
    setStyle(style);
    return true;
}

QStringList KyApp::getStyleDefinitionList() const
{
    const QDir folder(getResourcesPath() + QStringLiteral("/style"));
    const QDir::SortFlags order = QDir::Name | QDir::IgnoreCase;
    QStringList names;
    // Compiled styles come first and are listed without their extension, so dark.style appears as
    // dark. The ksx files follow with theirs, which keeps two files of the same base name apart.
    const QFileInfoList compiled = folder.entryInfoList({QStringLiteral("*.style")}, QDir::Files, order);
    for (const QFileInfo& file : compiled)
        names.append(file.completeBaseName());
    names += folder.entryList({QStringLiteral("*.ksx")}, QDir::Files, order);
    return names;
}

void KyApp::setStyle(KyStyle* style)
{
    // QApplication takes ownership of the style, so the caller must not delete it. The signal
    // comes afterwards, so a receiver that calls getStyle() gets the new one.
    QApplication::setStyle(style);
    emit styleChanged(style);
    connect(style, &KyStyle::interfaceColorsChanged, this, &KyApp::styleNeedsUpdate);
}

void KyApp::rebuildStyle()
{
    // The name is read from the current style before setStyle() replaces it. It is empty if that
    // style is not a KyStyle.
    setStyle(make<KyStyle>(getStyleDefinition(), d->settings));
}

void KyApp::styleNeedsUpdate()
{
    // Several colour changes in a row lead to one rebuild: while an event is pending, further
    // calls do nothing. The pointer has to be reset when the event is handled, or no later change
    // would be noticed.
    if (d->pendingStyleRebuild)
        return;
    d->pendingStyleRebuild = new KyStyleRebuildEvent;
    // The event queue owns the event from here on and deletes it after delivery. Posting also
    // delays the rebuild until the style that sent the signal has returned from it.
    postEvent(this, d->pendingStyleRebuild);
}

void KyApp::loadTranslator()
{
    const QString locale = QLocale::system().name();
    log(QStringLiteral("Locale: %1").arg(locale));
    // The full locale name is used, so de_DE looks for ks_de_DE.qm and does not fall back to a
    // file for the language alone.
    const QString file = getResourcesPath() + QStringLiteral("/language/ks_%1.qm").arg(locale);
    if (!QFileInfo::exists(file)) {
        log(QStringLiteral("No translator found."));
        return;
    }
    // The application is made the parent because installTranslator() does not take ownership, and
    // the translator must live as long as its texts are used.
    auto* translator = new QTranslator(this);
    if (!translator->load(file)) {
        log(QStringLiteral("Failed to load translator file: %1").arg(file));
        delete translator;
        return;
    }
    log(QStringLiteral("Loaded translator file: %1").arg(file));
    installTranslator(translator);
    d->translator = translator;
}

void KyApp::doUpdateCheck()
{
    const int mode = d->settings->getIntValue(QStringLiteral("AutoUpdate"), 1);
    // The mode is the index into the table of days below, so a value outside 0 to 2 must not get
    // past here; it means no automatic check.
    if (mode < 0 || mode > 2)
        return;
    static const int intervals[] = {1, 7, 30};
    const QString last = d->settings->getStringValue(QStringLiteral("LastUpdateCheck"));
    // A missing or unreadable date is invalid, and the check is then made at once.
    const QDate date = last.isEmpty() ? QDate() : QDate::fromString(last, Qt::TextDate);
    // With the default mode 1, a check made 6 days ago is recent enough, while one made 7 days ago
    // is due again.
    if (date.isValid() && date.daysTo(QDate::currentDate()) < intervals[mode])
        return;
    auto* check = make<KyUpdateCheck>();
    check->doAsynchronousCheck();
}
