/*
 * Does the work that file procedures share, from reading remembered options to reporting the
 * outcome. For options, the subclass's defaults set the keys, stored values replace them, and a
 * page in a modal dialog may edit them before they are saved. For messages, startIO() and
 * finishIO() bracket an operation, and error() uses the flags between them to show one box instead
 * of many. The search for a missing file keeps its answers in one process-wide state until
 * resetUserFindFile(). Most name helpers work on text alone, while pathExists() and
 * isInsideFolder() consult the disk.
 */
#include "fileio/kyfileio.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kyerrorcodes.h"
#include "base/kymessageservice.h"
#include "fileio/kyfileiocatch.h"
#include "fileio/kyfilefilter.h"
#include "fileio/kyfileiodlg.h"
#include "fileio/kyfileioframe.h"
#include "general/kyscriptargument.h"
#include "interface/kymainwindow.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QApplication>

namespace {

// What userFindFile remembers for the whole process.
struct KyFileIOFindState
{
    // Cleared by "Stop Asking"; userFindFile() then fails at once, without even trying the
    // remembered folders.
    bool keepAsking = true;
    // Folders of files the user located, tried in the order they were added and kept free of
    // duplicates.
    QStringList folders;
    // Where the next file dialog starts.
    QString lastFolder;
};

KyFileIOFindState& kyFileIOFindState()
{
    static KyFileIOFindState state;
    return state;
}

// Position of the last separator: the last "/", else the last "\", else -1.
qsizetype kyFileIOLastSeparator(const QString& name)
{
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    return slash >= 0 ? slash : name.lastIndexOf(QLatin1Char('\\'));
}

// The point that starts the extension, or -1 when the last point lies in a folder name.
qsizetype kyFileIOExtensionPoint(const QString& name)
{
    // Without a separator the limit is 0, so a leading point still counts: ".abc" gives 0. In
    // "v1.2/readme" the separator is at 4 and the point at 2, which gives -1.
    const qsizetype s = std::max<qsizetype>(kyFileIOLastSeparator(name), 0);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < s ? -1 : dot;
}

// The settings store inside the group of the object's remembered options, or null without one.
KyAppSettingsMgr* kyFileIOOptionsGroup(const QObject* object)
{
    // A caller that gets a store back must call popPath() once when done, or later reads and
    // writes land in the wrong group. After null there is nothing to pop.
    KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr;
    if (settings)
        settings->pushPath(QStringLiteral("FileIOOptions/") + QString::fromLatin1(object->metaObject()->className()));
    return settings;
}

} // namespace

struct KyFileIO::Private
{
    // Whether the next error gets a box; the first error inside an operation clears it and
    // startIO() sets it again.
    bool showNextError = true;
    // Set when an error came without a box, which makes finishIO() show its summary.
    bool moreErrors = false;
    bool inOperation = false;
};

KyFileIO::KyFileIO(QObject* parent)
    : KyBase(parent)
    , d(std::make_unique<Private>())
{
}

KyFileIO::~KyFileIO() = default;

// ---------------------------------------------------------------------------------------------
// Options

KyFileIOFrame* KyFileIO::getOptionsFrame() const
{
    // Null tells getOptions() to succeed with the saved options and no dialog.
    return nullptr;
}

// Pure virtual, yet with a body: a concrete subclass must override it but may still call this one,
// which leaves the options as they are.
void KyFileIO::getDefaultOptions(KyFileIOSettings&) const
{
}

bool KyFileIO::showOptions() const
{
    KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr;
    if (!settings)
        return true;
    settings->pushPath(QStringLiteral("FileIODialog"));
    // A class with no stored choice shows its dialog.
    const bool show = settings->getBoolValue(QString::fromLatin1(metaObject()->className()), true);
    settings->popPath();
    return show;
}

void KyFileIO::getSavedOptions(KyFileIOSettings& options) const
{
    // The defaults must come first: they create the keys the loop walks, and each one is the
    // fallback for a key the store lacks. Without a store they are the result.
    getDefaultOptions(options);
    KyAppSettingsMgr* settings = kyFileIOOptionsGroup(this);
    if (!settings)
        return;
    for (int i = 0; i < options.getNumValues(); ++i) {
        const QString key = options.getKey(i);
        switch (options.getValueType(i)) {
        case KySettings::StringValue:
            options.setStringValue(key, settings->getStringValue(key, options.getStringValue(key)));
            break;
        case KySettings::IntValue:
            options.setIntValue(key, settings->getIntValue(key, options.getIntValue(key)));
            break;
        case KySettings::BoolValue:
            options.setBoolValue(key, settings->getBoolValue(key, options.getBoolValue(key)));
            break;
        case KySettings::FloatValue:
            // Both the fallback and the stored number pass through float, so digits beyond its
            // precision are lost.
            options.setFloatValue(
                key, float(settings->getFloatValue(key, float(options.getFloatValue(key)))));
            break;
        }
    }
    settings->popPath();
}

void KyFileIO::saveOptions(const KyFileIOSettings& options) const
{
    KyAppSettingsMgr* settings = kyFileIOOptionsGroup(this);
    if (!settings)
        return;
    for (int i = 0; i < options.getNumValues(); ++i) {
        const QString key = options.getKey(i);
        switch (options.getValueType(i)) {
        case KySettings::StringValue:
            settings->setStringValue(key, options.getStringValue(key));
            break;
        case KySettings::IntValue:
            settings->setIntValue(key, options.getIntValue(key));
            break;
        case KySettings::BoolValue:
            settings->setBoolValue(key, options.getBoolValue(key));
            break;
        case KySettings::FloatValue:
            settings->setFloatValue(key, options.getFloatValue(key));
            break;
        }
    }
    settings->popPath();
}

void KyFileIO::getDefaultOptions(const QVariant& options) const
{
    if (auto* target = KyScriptArgument::object<KyFileIOSettings>(options, this, "KyFileIO::getDefaultOptions"))
        getDefaultOptions(*target);
}

bool KyFileIO::getOptions(const QVariant& options, bool useInterface) const
{
    auto* target = KyScriptArgument::object<KyFileIOSettings>(options, this, "KyFileIO::getOptions");
    return target && getOptions(*target, useInterface);
}

bool KyFileIO::getOptions(KyFileIOSettings& options, bool useInterface) const
{
    // The options are filled even when the dialog is cancelled afterwards, so the caller has to go
    // by the return value.
    getSavedOptions(options);
    if (!useInterface)
        return true;
    KyFileIOFrame* frame = getOptionsFrame();
    if (!frame)
        return true;
    // The frame belongs to the dialog and goes with it.
    KyFileIODlg dialog(frame);
    frame->setOptions(options);
    if (KyMessageService::execDialog(&dialog) != QDialog::Accepted)
        return false;
    // Reached only after acceptance, so a cancelled dialog leaves the store as it was.
    frame->getOptions(options);
    saveOptions(options);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Error reporting

void KyFileIO::startIO()
{
    d->inOperation = true;
    d->showNextError = true;
    d->moreErrors = false;
}

void KyFileIO::finishIO()
{
    // Only a second or later error sets moreErrors, so an operation with a single error ends
    // without a summary. Without a startIO() before it, this shows nothing.
    if (d->inOperation && d->moreErrors) {
        KyMessageService::information(QApplication::activeModalWidget(), tr("Error"),
                                      tr("Multiple errors encountered during operation.\nSee the "
                                         "log file for details"));
    }
    d->inOperation = false;
}

QString KyFileIO::getPreIOErrorString()
{
    return QString();
}

void KyFileIO::error(const QString& message)
{
    error(message, QString());
}

void KyFileIO::error(const QString& message, const QString& detail)
{
    // With three errors in one operation, the first shows its box and clears the flag, the second
    // and third only set moreErrors, and finishIO() then shows the summary. All three reach the
    // status line.
    if (d->showNextError) {
        KyMessageService::information(QApplication::activeModalWidget(), tr("Error"),
                                      detail.isEmpty() ? message : message + QLatin1Char('\n') + detail);
        if (d->inOperation)
            d->showNextError = false;
    } else {
        d->moreErrors = true;
    }
    if (kyApp)
        kyApp->statusLine(message, true);
}

void KyFileIO::info(const QString& message)
{
    if (kyApp)
        kyApp->statusLine(message, true);
}

bool KyFileIO::refusedBeforeWriting()
{
    const QString refusal = getPreIOErrorString();
    if (refusal.isEmpty())
        return false;
    KyMessageService::warning(QApplication::activeModalWidget(), QStringLiteral("KAV Studio"), refusal);
    return true;
}

void KyFileIO::reportThrown(const KyFileIOThrown& thrown, const QString& errorText,
                            const QString& logPrefix, const QString& unknownText)
{
    switch (thrown.kind) {
    case KyFileIOThrown::Nothing:
        return;
    case KyFileIOThrown::Text:
    case KyFileIOThrown::CText:
        error(errorText);
        // A null prefix turns the log line off; an empty but non-null one still logs the bare
        // text.
        if (kyApp && !logPrefix.isNull())
            kyApp->log(logPrefix + thrown.text);
        return;
    case KyFileIOThrown::Other:
        error(unknownText);
        return;
    }
}

void KyFileIO::reportResult(unsigned int result, const QString& okText, const QString& failText)
{
    // Zero is the success code; any other result is looked up with getErrorMessage() for the log.
    if (result == 0) {
        info(okText);
        return;
    }
    info(failText);
    if (kyApp)
        kyApp->log(QLatin1Char('\t') + getErrorMessage(result));
}

// ---------------------------------------------------------------------------------------------
// Locating missing files

bool KyFileIO::userFindFile(const QString& fileName, QString& foundPath)
{
    KyFileIOFindState& state = kyFileIOFindState();
    if (!state.keepAsking)
        return false;
    // Once progress is paused, each return has to go through done(), or it would stay paused after
    // the search.
    const bool paused = kyApp && kyApp->progressIsActive();
    if (paused)
        kyApp->pauseProgress();
    const auto done = [paused](bool found) {
        if (paused && kyApp)
            kyApp->resumeProgress();
        // Pending events run before the caller goes on, so their handlers may run inside this
        // call.
        QCoreApplication::processEvents();
        return found;
    };

    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    const QString shortName = slash > 0 ? fileName.mid(slash + 1) : fileName;
    // One answer serves later files: after "/art/wood.png" was chosen, a missing "/old/stone.png"
    // is tried as "/art/stone.png" without a question.
    for (const QString& folder : std::as_const(state.folders)) {
        const QString candidate = folder + QLatin1Char('/') + shortName;
        if (QFileInfo::exists(candidate)) {
            foundPath = candidate;
            return done(true);
        }
    }
    // The file dialog belongs to the main window, so without one the remembered folders were the
    // only chance.
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    if (!window)
        return done(false);

    const int answer = KyMessageService::ask(
        QApplication::activeModalWidget(), KyMessageService::Warning, tr("Unable to locate file"),
        tr("Could not find file: ") + fileName,
        {tr("&Locate"), tr("&Skip"), tr("Stop &Asking")}, 0, 1);
    // The answer is the position in the button list: 0 locates, 1 skips and 2 stops asking.
    // Skipping changes no state, so the next missing file is asked about again.
    if (answer == 2) {
        state.keepAsking = false;
        return done(false);
    }
    if (answer != 0)
        return done(false);

    // The filter offers the file's own extension ("skin.jpeg" looks for "*.jpeg").
    KyFileFilter filter;
    // A name without an extension leaves the filter list empty.
    const QString extension = getFileExtension(shortName);
    if (!extension.isEmpty()) {
        filter.newFilter(extension.toUpper() + tr("File"));
        filter.addExtension(extension);
    }
    QString chosen;
    if (!window->doFileDialog(true, tr("Please locate the file: ") + shortName, state.lastFolder,
                              filter, chosen))
        return done(false);
    const qsizetype cut = chosen.lastIndexOf(QLatin1Char('/'));
    if (cut > 0)
        state.lastFolder = chosen.left(cut);
    if (!state.folders.contains(state.lastFolder))
        state.folders.append(state.lastFolder);
    foundPath = chosen;
    return done(true);
}

void KyFileIO::resetUserFindFile()
{
    KyFileIOFindState& state = kyFileIOFindState();
    state.keepAsking = true;
    state.folders.clear();
    state.lastFolder.clear();
}

// ---------------------------------------------------------------------------------------------
// File names

bool KyFileIO::pathExists(const QString& path, bool create)
{
    if (QFileInfo(path).isDir())
        return true;
    if (!create)
        return false;
    // From here on only "/" separates folders, so a path written with "\" builds the same chain.
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QDir().mkdir(p);
    const QString parent = p.left(slash);
    // Recursion makes the parents from the top down: for "a/b/c", "a" comes first, then "a/b". For
    // "/x" the parent is empty and is skipped.
    if (!parent.isEmpty() && !pathExists(parent, true))
        return false;
    // A path ending in a separator has nothing left to make, since "a/b/" was completed as the
    // parent "a/b".
    const QString last = p.mid(slash + 1);
    if (last.isEmpty())
        return true;
    // mkdir() also fails when the folder is already there, as when another process made it
    // meanwhile, so the second test decides whether that failure matters.
    return QDir().mkdir(p) || QFileInfo(p).isDir();
}

QString KyFileIO::getFileExtension(const QString& name)
{
    if (name.isEmpty())
        return QString();
    const qsizetype dot = kyFileIOExtensionPoint(name);
    if (dot < 0)
        return QString();
    // The point is left out and the case folded: "Skin.JPEG" gives "jpeg", and "name." gives an
    // empty string.
    return name.mid(dot + 1).toLower();
}

QString KyFileIO::getFilePath(const QString& name)
{
    if (name.isEmpty())
        return QString();
    const qsizetype separator = kyFileIOLastSeparator(name);
    if (separator < 0)
        return QString();
    return name.left(separator);
}

QString KyFileIO::getShortFileName(const QString& path)
{
    // Stored paths may come from another platform, so both separators end the folder.
    const qsizetype slash = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(slash + 1);
}

QString KyFileIO::getBaseFileName(const QString& name)
{
    const QString shortName = getShortFileName(name);
    if (shortName.isEmpty())
        return QString();
    const qsizetype dot = shortName.lastIndexOf(QLatin1Char('.'));
    // A point at the very start is part of the name, so ".abc" stays whole. Only the last
    // extension goes: "a.tar.gz" gives "a.tar".
    return dot >= 1 ? shortName.left(dot) : shortName;
}

QString KyFileIO::changeFileExtension(const QString& name, const QString& extension)
{
    if (name.isEmpty())
        return QString();
    const qsizetype dot = kyFileIOExtensionPoint(name);
    // The extension is passed without its point. "a.png" with "jpg" gives "a.jpg", and
    // "v1.2/readme" with "txt" gives "v1.2/readme.txt".
    return (dot >= 0 ? name.left(dot) : name) + QLatin1Char('.') + extension;
}

namespace {

// The bytes a name made safe may take of a file name's 255: the rest stays for an extension, a
// count, a free-name number and the temporary name a writer makes beside the file.
constexpr qsizetype kyFixedNameMaxBytes = 200;
// "~" and eight hexadecimal digits.
constexpr qsizetype kyFixedNameSuffixBytes = 9;

// UTF-8 length of the character at i, with the number of UTF-16 units it spans in units, so that
// callers step over whole surrogate pairs. An unpaired surrogate counts as 3 bytes.
qsizetype kyUtf8Bytes(QStringView text, qsizetype i, qsizetype* units)
{
    const char16_t u = text.at(i).unicode();
    *units = 1;
    if (u < 0x80)
        return 1;
    if (u < 0x800)
        return 2;
    if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        *units = 2;
        return 4;
    }
    return 3;
}

// A name too long for one component of a file name: its longest beginning of whole characters
// that leaves room for "~" and the start of a digest of the whole name, so that two long names
// alike in their first 191 bytes stay apart, and the same name always gives the same result.
QString kyShortenedName(const QString& fixed, const QString& name)
{
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < fixed.size();) {
        qsizetype units = 1;
        bytes += kyUtf8Bytes(fixed, i, &units);
        i += units;
    }
    if (bytes <= kyFixedNameMaxBytes)
        return fixed;
    qsizetype kept = 0;
    bytes = 0;
    while (kept < fixed.size()) {
        qsizetype units = 1;
        const qsizetype n = kyUtf8Bytes(fixed, kept, &units);
        // The limit is 200 - 9 = 191 bytes. With 190 used, a two-byte character would reach 192,
        // so the cut falls before it instead of splitting it; the suffix then brings the name to
        // 199.
        if (bytes + n > kyFixedNameMaxBytes - kyFixedNameSuffixBytes)
            break;
        bytes += n;
        kept += units;
    }
    // The digest covers the name before escaping and cutting, so a difference beyond the cut still
    // changes the suffix.
    const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
    return fixed.left(kept) + QLatin1Char('~') + QString::fromLatin1(digest);
}

} // namespace

QString KyFileIO::fixName(const QString& name)
{
    // "." and ".." as a whole would leave their folder when used as a path component.
    if (name == QLatin1String("."))
        return QStringLiteral("{2E}");
    if (name == QLatin1String(".."))
        return QStringLiteral("{2E}{2E}");
    QString fixed;
    fixed.reserve(name.size());
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        // Beside the characters no file name may hold: a NUL would cut the name short where it
        // reaches the system, and a line end would split the log lines that name the file.
        const bool escape = u < 0x20 || u == 0x7f || QStringView(u"*/:<>?\\|").contains(c);
        // The code is padded to two digits, so "*" becomes "{2A}" and a line feed "{0A}".
        if (escape)
            fixed += QStringLiteral("{%1}").arg(int(u), 2, 16, QLatin1Char('0')).toUpper();
        else
            fixed += c;
    }
    // The length is checked after escaping because one character can grow to four: 60 asterisks
    // take 240 bytes and are shortened.
    return kyShortenedName(fixed, name);
}

QString KyFileIO::tokenName(const QString& name, bool oneWord)
{
    // Characters are replaced one for one, so the length stays the same. "a b{c}" becomes "a_b_c_"
    // with oneWord and is unchanged without it. Different names can end up alike.
    QString fixed = name;
    for (QChar& c : fixed) {
        const QChar::Category category = c.category();
        // Line and paragraph separators end a line for some readers too.
        bool replace = category == QChar::Other_Control || category == QChar::Separator_Line
                       || category == QChar::Separator_Paragraph;
        if (oneWord)
            replace = replace || c.isSpace() || c == QLatin1Char('{') || c == QLatin1Char('}');
        if (replace)
            c = QLatin1Char('_');
    }
    return fixed;
}

bool KyFileIO::isInsideFolder(const QString& path, const QString& folder, bool canonical)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    // Relative paths are taken from the current directory, and both sides are cleaned so that they
    // can be compared as text.
    QString base = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QString target = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (canonical) {
        base = QFileInfo(base).canonicalFilePath();
        // canonicalFilePath() is empty for a folder that does not exist, and nothing can lie
        // inside that.
        if (base.isEmpty())
            return false;
        // Follow links as far as the path exists; what does not exist yet has no links.
        QString existing = target;
        QString rest;
        // Moves missing components from the end of existing into rest. If "/p/link" leads to "/q"
        // and "new" is missing, "/p/link/new/a.txt" splits into "/p/link" and "/new/a.txt", and
        // the target becomes "/q/new/a.txt".
        while (!QFileInfo::exists(existing)) {
            const qsizetype cut = existing.lastIndexOf(QLatin1Char('/'));
            if (cut < 0)
                return false;
            rest = existing.mid(cut) + rest;
            existing = cut == 0 ? QStringLiteral("/") : existing.left(cut);
        }
        // Joining at the root can double the separator, so the result is cleaned again.
        target = QDir::cleanPath(QFileInfo(existing).canonicalFilePath() + rest);
    }
    // The closing separator keeps "/data/skins" from passing as inside "/data/skin". It also means
    // that a folder is not inside itself. The root already ends in one.
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return target.startsWith(base);
}
