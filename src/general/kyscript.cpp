#include "general/kyscript.h"

#include "base/kyapp.h"
#include "base/kyauthor.h"
#include "base/kyerrorcodes.h"
#include "base/kylocalcipher.h"
#include "base/kyreplacefile.h"
#include "base/kyscriptownership.h"
#include "base/kytextcodec.h"
#include "elements/kyargumentlist.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "general/kyscriptbuiltins.h"
#include "general/kyscriptcontext.h"
#include "general/kyscriptengine.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtQml/QJSEngine>
#include <QtQml/QJSValue>

#include <zlib.h>

#include <algorithm>
#include <exception>
#include <typeinfo>
#include <cstring>

// The script's sections in native files.
static const short kyScriptPlainCodeSection = 16;
static const short kyScriptEncipheredCodeSection = 17;
// zlib gives at most about 1032 bytes for each byte of its stream.
static const qint64 kyScriptMaxInflation = 1032;
// What a script's text may inflate to: 128 bytes for each byte of its stream beyond a first
// megabyte. The writer's texts stay well below it (a large generated preset of UTF-16 units comes
// to about 30); a count above it is refused before anything is inflated.
static const qint64 kyScriptTrustedInflation = 128;
static const qint64 kyScriptTrustedBase = qint64(1) << 20;

// The text of the exception being handled, when what was thrown carries one.
static QString kyScriptThrownText()
{
    try {
        throw;
    } catch (const QString& text) {
        return text;
    } catch (const char* text) {
        return QString::fromUtf8(text ? text : "");
    } catch (const std::exception& error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return QString();
    }
}

// Called inside a catch block: the fixed warning, then the thrown text on its own line, since
// "Out of Memory" and the like tell the user far more than the warning does.
static void kyScriptReportUnhandled(const char* warning, bool toLog)
{
    const QString text = kyScriptThrownText();
    const QString lines[] = {QString::fromLatin1(warning), QLatin1Char('\t') + text};
    for (int i = 0; i < (text.isEmpty() ? 1 : 2); ++i) {
        if (!toLog)
            qWarning("%s", qPrintable(lines[i]));
        else if (kyApp)
            kyApp->log(lines[i]);
    }
}

struct KyScript::Private
{
    QString code;
    QString filename;
    QString type = QStringLiteral("KAV Script");
    QString errorMessage;
    QString stackTrace;
    QJSValue result;
    unsigned int version = 0;
    unsigned int sectionError = 0;
    bool encrypted = false;
    bool executing = false;
    std::unique_ptr<KyAuthor> author;
    std::unique_ptr<KyScriptContext> context;
};

KyScript::KyScript(const char* name) : d(std::make_unique<Private>())
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    d->context = std::make_unique<KyScriptContext>(this);
}

KyScript::KyScript(const KyScript& other) : KyBase(nullptr), d(std::make_unique<Private>())
{
    setObjectName(other.objectName());
    d->code = other.d->code;
    d->filename = other.d->filename;
    d->encrypted = other.d->encrypted;
    d->version = other.d->version;
    if (other.d->author)
        d->author = std::make_unique<KyAuthor>(*other.d->author);
    d->context = std::make_unique<KyScriptContext>(this);
}

KyScript& KyScript::operator=(const KyScript& other)
{
    if (this == &other)
        return *this;
    setName(other.objectName().toUtf8().constData());
    auto fresh = std::make_unique<Private>();
    fresh->code = other.d->code;
    fresh->filename = other.d->filename;
    fresh->type = other.d->type;
    fresh->encrypted = other.d->encrypted;
    fresh->version = other.d->version;
    fresh->errorMessage = other.d->errorMessage;
    fresh->stackTrace = other.d->stackTrace;
    fresh->executing = other.d->executing;
    fresh->result = other.d->result;
    if (other.d->author)
        fresh->author = std::make_unique<KyAuthor>(*other.d->author);
    d->context.reset();
    d = std::move(fresh);
    d->context = std::make_unique<KyScriptContext>(this);
    return *this;
}

KyScript::~KyScript()
{
    // The context closes what the code left open while the script is still whole.
    d->context.reset();
}

// A value that stays meaningful once its interpreter is gone: primitives only.
static QJSValue kyScriptDetached(const QJSValue& value)
{
    if (value.isBool())
        return QJSValue(value.toBool());
    if (value.isNumber())
        return QJSValue(value.toNumber());
    if (value.isString())
        return QJSValue(value.toString());
    if (value.isNull())
        return QJSValue(QJSValue::NullValue);
    return QJSValue();
}

void KyScript::prepareInterpreter(QJSEngine*) {}

QString KyScript::preProcess(const QString& code) const
{
    return code;
}

void KyScript::keepFailure(const QString& message, const QString& stackTrace)
{
    d->errorMessage = message;
    d->stackTrace = stackTrace;
}

bool KyScript::checkSyntax()
{
    QJSEngine* engine = kyScriptEngine ? kyScriptEngine->getInterpreter() : nullptr;
    std::unique_ptr<QJSEngine> own;
    if (!engine) {
        own = std::make_unique<QJSEngine>();
        engine = own.get();
    }
    // Compiling the code as a function body parses it without running it.
    QJSValue compiled = engine->globalObject().property(QStringLiteral("Function")).callAsConstructor({QJSValue(d->code)});
    if (compiled.isError()) {
        const KyScriptBuiltins::Outcome outcome = KyScriptBuiltins::failure(compiled);
        keepFailure(outcome.message, outcome.stackTrace);
        return false;
    }
    return true;
}

bool KyScript::execute()
{
    return execute(QStringList());
}

bool KyScript::execute(const QStringList& args)
{
    if (d->code.isEmpty())
        return true;
    if (!kyScriptEngine)
        return false;
    QJSEngine* interpreter = kyScriptEngine->getExecuteInterpreter();
    const bool transient = interpreter != kyScriptEngine->getInterpreter();
    const QString code = preProcess(d->code);
    d->executing = true;
    bool succeeded = false;
    // Nothing that runs outside the interpreter may end the run with an exception.
    try {
        KyScriptBuiltins* builtins = preparedBuiltins(interpreter);
        d->context->setArguments(args);
        succeeded = takeOutcome(builtins->execute(code, d->context.get()), transient);
    } catch (...) {
        kyScriptReportUnhandled("Unhandled error while executing KAV Script.", false);
    }
    handBack(interpreter, nullptr);
    return succeeded;
}

KyScriptBuiltins* KyScript::preparedBuiltins(QJSEngine* interpreter)
{
    KyScriptBuiltins* builtins = KyScriptBuiltins::of(interpreter);
    if (!builtins)
        throw QStringLiteral("The interpreter is not prepared");
    prepareInterpreter(interpreter);
    // What a subclass adds for its run goes again after it.
    if (typeid(*this) != typeid(KyScript))
        builtins->touchGlobals();
    return builtins;
}

bool KyScript::takeOutcome(const KyScriptOutcome& outcome, bool transient)
{
    if (outcome.failed) {
        keepFailure(outcome.message, outcome.stackTrace);
        kyScriptEngine->handleError(outcome.message, objectName(), outcome.lineNumber);
        return false;
    }
    d->result = transient ? kyScriptDetached(outcome.value) : outcome.value;
    return true;
}

void KyScript::handBack(QJSEngine* interpreter, QObject* projectScript)
{
    try {
        kyScriptEngine->freeExecuteInterpreter(interpreter);
        if (projectScript)
            kyScriptEngine->freeExecuteScript(static_cast<KyScriptEngine::ProjectScript*>(projectScript));
    } catch (...) {
        kyScriptReportUnhandled("Unhandled error while executing KAV Script.", false);
    }
    d->executing = false;
}

bool KyScript::call(const QString& function, KyArgumentList* args)
{
    return args ? call(function, *args) : call(function, QJSValueList());
}

bool KyScript::call(const QString& function, const KyArgumentList& args)
{
    return call(function, args.getArgs());
}

bool KyScript::call(const QString& function, const QJSValueList& args)
{
    if (d->code.isEmpty() || !kyScriptEngine)
        return false;
    KyScriptEngine::ProjectScript* project = kyScriptEngine->getExecuteScript();
    project->code = preProcess(d->code);
    QJSEngine* interpreter = kyScriptEngine->getExecuteInterpreter();
    const bool transient = interpreter != kyScriptEngine->getInterpreter();
    d->executing = true;
    bool succeeded = false;
    try {
        KyScriptBuiltins* builtins = preparedBuiltins(interpreter);
        KyScriptBuiltins::Outcome outcome =
            builtins->functions(project->code, KyScriptBuiltins::declaredFunctions(project->code), d->context.get());
        if (!outcome.failed) {
            const QJSValue functions = outcome.value;
            QStringList names;
            QJSValue list = interpreter->globalObject().property(QStringLiteral("Object"))
                                .property(QStringLiteral("keys")).call({functions});
            const int count = list.property(QStringLiteral("length")).toInt();
            for (int i = 0; i < count; ++i)
                names << list.property(quint32(i)).toString();
            // The names are part of the code, which an encrypted script does not show.
            if (!d->encrypted && kyApp)
                kyApp->log(names.join(QLatin1Char(',')));
            const QJSValue callee = functions.property(function);
            if (!callee.isCallable()) {
                outcome.failed = true;
                outcome.message = QStringLiteral("ReferenceError: %1 is not defined").arg(function);
            } else {
                QJSValueList adopted;
                for (const QJSValue& arg : args)
                    adopted << builtins->adopt(arg);
                outcome = builtins->invoke(callee, d->context.get(), adopted);
            }
        }
        succeeded = takeOutcome(outcome, transient);
    } catch (...) {
        kyScriptReportUnhandled("Unhandled error while executing KAV Script.", true);
    }
    handBack(interpreter, project);
    return succeeded;
}

QJSValue KyScript::evaluate(const QString& code, QObject* context)
{
    if (!kyScriptEngine)
        return QJSValue();
    QJSEngine* interpreter = kyScriptEngine->getExecuteInterpreter();
    const bool transient = interpreter != kyScriptEngine->getInterpreter();
    QJSValue value;
    try {
        KyScriptBuiltins* builtins = KyScriptBuiltins::of(interpreter);
        if (!builtins)
            throw QStringLiteral("The interpreter is not prepared");
        const KyScriptBuiltins::Outcome outcome = builtins->execute(code, context);
        if (outcome.failed)
            kyScriptEngine->handleError(outcome.message, QString(), outcome.lineNumber);
        else
            value = transient ? kyScriptDetached(outcome.value) : outcome.value;
    } catch (...) {
        kyScriptReportUnhandled("Unhandled error while evaluating KAV Script.", true);
    }
    kyScriptEngine->freeExecuteInterpreter(interpreter);
    return value;
}

QJSValue KyScript::result() const
{
    return d->result;
}

void KyScript::addCode(const QString& code)
{
    if (!d->encrypted)
        d->code += code;
}

void KyScript::addLine(const QString& line, int indentLevel)
{
    if (d->encrypted)
        return;
    // Presets are made of many thousand lines: the tabs, the line and its end are written
    // straight into the code, which grows geometrically from a first block of a few pages, with
    // no string made for the indent.
    QString& code = d->code;
    const qsizetype indent = std::max(indentLevel, 0);
    const qsizetype oldSize = code.size();
    const qsizetype newSize = oldSize + indent + line.size() + 1;
    if (newSize > code.capacity())
        code.reserve(std::max({newSize, 2 * code.capacity(), qsizetype(4096)}));
    code.resize(newSize);
    QChar* out = code.data() + oldSize;
    out = std::fill_n(out, indent, QLatin1Char('\t'));
    out = std::copy_n(line.constData(), line.size(), out);
    *out = QLatin1Char('\n');
}

void KyScript::setCode(const QString& code)
{
    d->code = code;
    d->encrypted = false;
    d->filename.clear();
}

void KyScript::makeEncrypted()
{
    d->encrypted = true;
}

void KyScript::clear()
{
    d->code.clear();
    d->encrypted = false;
    d->filename.clear();
}

void KyScript::setContext(KyScriptContext* context)
{
    if (!context || context == d->context.get())
        return;
    context->setParent(nullptr);
    KyScriptOwnership::take(context);
    d->context.reset(context);
    context->setScript(this);
}

KyScriptContext* KyScript::getContext() const
{
    return d->context.get();
}

QString KyScript::getFilename() const
{
    return d->filename;
}

QString KyScript::getCode() const
{
    return d->encrypted ? tr("[Content Encrypted]") : d->code;
}

bool KyScript::isEmpty() const
{
    return d->code.isEmpty();
}

bool KyScript::isEncrypted() const
{
    return d->encrypted;
}

QString KyScript::errorMessage() const
{
    return d->errorMessage;
}

QString KyScript::stackTrace() const
{
    return d->stackTrace;
}

unsigned int KyScript::getScriptVersion() const
{
    return d->version;
}

QString KyScript::getScriptType() const
{
    return d->type;
}

KyAuthor* KyScript::getAuthor() const
{
    // Handed to scripts, which must not delete it.
    if (d->author)
        KyScriptOwnership::keep(d->author.get());
    return d->author.get();
}

// ---- Files

unsigned int KyScript::saveToFile(const QString& filename, ScriptFileMode mode, const QString& filetype)
{
    if (d->encrypted) {
        qWarning("KyScript::saveToFile() called for encrypted file - no file will be written out.");
        return KY_ILLEGAL_OPERATION;
    }
    if (filename.isEmpty()) {
        qWarning("Empty filename passed to KyScript::saveToFile()");
        return KY_ILLEGAL_ARGUMENT;
    }
    d->filename = QString(filename).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool binary = mode == UseExtension
        ? QFileInfo(d->filename).suffix().toLower() == QLatin1String("ksb")
        : mode != TextScriptFile;
    if (!binary) {
        const QString text = QStringLiteral("// KAV Studio version %1 filetype %2\n\n").arg(KyApp::getVersionString(), filetype) + d->code;
        // Written beside the old file and renamed over it, so a failed write keeps the old one.
        return kyReplaceFile(d->filename, KyTextCodec::encode(text)) ? 0 : KY_UNABLE_TO_OPEN_FILE;
    }

    if (mode == EncKAVScriptFile)
        d->encrypted = true;
    KyOutFile file(d->filename, filetype, QString());
    if (file.open(true) != 0) {
        file.close();
        return KY_UNABLE_TO_OPEN_FILE;
    }
    unsigned int result = file.write(this);
    file.close();
    // The writer puts the file in place only when every write went through.
    if (result == 0 && !file.isCommitted())
        result = file.getWriteError() != 0 ? file.getWriteError() : KY_OPERATION_FAILED;
    return result;
}

void KyScript::save(KyOutFile* file) const
{
    // The code's UTF-16 units in machine order and one zero unit, compressed.
    QByteArray units(int((d->code.size() + 1) * 2), '\0');
    std::memcpy(units.data(), d->code.utf16(), size_t(d->code.size()) * 2);
    const QByteArray compressed = qCompress(units);
    if (!d->encrypted) {
        file->writeByteArraySection(kyScriptPlainCodeSection, compressed);
        return;
    }
    // The cipher pads to whole blocks; the stored length tells the reader where the data ends.
    const QByteArray enciphered = kyLocalEncrypt(compressed);
    file->startSection(kyScriptEncipheredCodeSection);
    file->writeULong((unsigned long)(enciphered.size()));
    file->writeByteArray(enciphered);
    file->endSection();
}

// Inflates the compressed code: a 4-byte big-endian count, then a zlib stream of that many bytes
// of UTF-16 units. A count that the stream cannot give or that disagrees with it, an odd count,
// a count beyond what a script's text inflates to, or a stream that does not inflate whole fails.
// Room grows with what really comes out, so a count read from a file never decides alone how much
// is allocated.
static bool kyScriptInflate(const QByteArray& data, QByteArray& out)
{
    if (data.size() < 4)
        return false;
    const quint32 count = (quint32(uchar(data[0])) << 24) | (quint32(uchar(data[1])) << 16)
                        | (quint32(uchar(data[2])) << 8) | quint32(uchar(data[3]));
    const qint64 streamBytes = qint64(data.size()) - 4;
    if ((count & 1u) != 0 || qint64(count) > streamBytes * kyScriptMaxInflation
        || qint64(count) > streamBytes * kyScriptTrustedInflation + kyScriptTrustedBase)
        return false;
    out.clear();
    if (count == 0)
        return true;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()) + 4);
    stream.avail_in = uInt(streamBytes);
    // One byte beyond the count lets the stream reach its end with room left, or show it holds more.
    const qint64 limit = qint64(count) + 1;
    out.resize(qsizetype(std::min<qint64>(limit, 16 * qint64(data.size()) + (qint64(1) << 20))));
    bool ended = false;
    for (;;) {
        stream.next_out = reinterpret_cast<Bytef*>(out.data()) + stream.total_out;
        stream.avail_out = uInt(out.size() - qsizetype(stream.total_out));
        const int result = inflate(&stream, Z_NO_FLUSH);
        if (result == Z_STREAM_END) {
            ended = true;
            break;
        }
        if (result != Z_OK && result != Z_BUF_ERROR)
            break;
        if (stream.avail_out != 0 || out.size() >= limit)
            break;
        out.resize(qsizetype(std::min<qint64>(limit, 2 * qint64(out.size()))));
    }
    const qint64 produced = qint64(stream.total_out);
    inflateEnd(&stream);
    if (!ended || produced != qint64(count))
        return false;
    out.resize(qsizetype(produced));
    return true;
}

void KyScript::loadSection(KyInFile* file, short sectionId)
{
    if (sectionId != kyScriptPlainCodeSection && sectionId != kyScriptEncipheredCodeSection)
        return;
    QByteArray data;
    unsigned long length = 0;
    unsigned int result = 0;
    if (sectionId == kyScriptEncipheredCodeSection) {
        d->encrypted = true;
        result = file->readULong(length);
    }
    if (result == 0)
        result = file->readByteArray(data);
    d->code.clear();
    if (result != 0 || data.isEmpty()) {
        if (result != 0)
            d->sectionError = KY_FILE_FORMAT_INVALID;
        return;
    }
    if (sectionId == kyScriptEncipheredCodeSection) {
        data = kyLocalDecrypt(data);
        if (length > (unsigned long)data.size()) {
            d->sectionError = KY_FILE_FORMAT_INVALID;
            return;
        }
        data.truncate(qsizetype(length));
    }
    QByteArray units;
    if (!kyScriptInflate(data, units)) {
        d->sectionError = KY_FILE_FORMAT_INVALID;
        return;
    }
    const auto* begin = reinterpret_cast<const char16_t*>(units.constData());
    const QStringView all(begin, units.size() / 2);
    // The library's vectorised search for the end unit; a plain loop over a big preset costs a
    // sixth of its inflation.
    const qsizetype zero = all.indexOf(QChar(u'\0'));
    d->code = all.first(zero < 0 ? all.size() : zero).toString();
}

unsigned int KyScript::getSectionError() const
{
    return d->sectionError;
}

bool KyScript::loadFromFile(const QString& filename)
{
    if (filename.isEmpty()) {
        qWarning("Empty filename passed to KyScript::loadFromFile()");
        return false;
    }
    // Nothing of the old script survives a load, not even a failed one.
    d->context.reset();
    d = std::make_unique<Private>();
    d->context = std::make_unique<KyScriptContext>(this);
    d->filename = filename;
    QString type;
    if (QFileInfo(filename).suffix().toLower() == QLatin1String("ks")) {
        if (!readAsciiFile(filename))
            return false;
        type = typeOfText(d->code);
    } else {
        if (!readBinaryFile(filename)) {
            const QString name = d->filename;
            d->context.reset();
            d = std::make_unique<Private>();
            d->context = std::make_unique<KyScriptContext>(this);
            d->filename = name;
            return false;
        }
        type = d->type;
    }
    if (d->version != 0 && d->version < 0x01030005)
        rewriteOlderCode(d->code, d->version, type);
    return true;
}

bool KyScript::readAsciiFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    d->code = KyTextCodec::decode(bytes);
    d->version = versionOfText(d->code);
    return true;
}

bool KyScript::readBinaryFile(const QString& path)
{
    KyInFile file(path);
    unsigned int result = file.open();
    // A script that is not there is no damage to report: the commands that run installation
    // scripts do nothing when one was taken away, and a text script is just as quiet.
    if (result != 0 && !QFileInfo::exists(path))
        return false;
    if (result == 0)
        result = file.read(this, false);
    if (result == 0 && d->sectionError != 0)
        result = d->sectionError;
    if (result != 0) {
        qWarning("Unable to read the script file %s: %s", qPrintable(path), qPrintable(::getErrorMessage(result)));
        return false;
    }
    if (file.getAuthor())
        d->author = std::make_unique<KyAuthor>(*file.getAuthor());
    d->version = file.getVersion();
    d->type = file.getFiletype();
    return true;
}

unsigned int KyScript::versionOfText(const QString& code)
{
    static const QString marker = QStringLiteral("KAV Studio version");
    const qsizetype at = code.indexOf(marker);
    if (at < 0)
        return 0;
    qsizetype i = at + marker.size() + 1;
    const qsizetype start = std::min(i, code.size());
    while (i < code.size() && !code.at(i).isSpace())
        ++i;
    QList<QStringView> parts = QStringView(code).mid(start, std::max<qsizetype>(0, i - start)).split(QLatin1Char('.'));
    // Fewer than four parts are the high ones: "2.0" is 2.0.0.0.
    while (parts.size() < 4)
        parts << QStringView();
    quint32 version = 0;
    for (const QStringView& part : std::as_const(parts))
        version = version * 256u + part.toUInt();
    return version;
}

QString KyScript::typeOfText(const QString& code)
{
    static const QString marker = QStringLiteral(" filetype ");
    const qsizetype at = code.indexOf(marker);
    if (at < 0)
        return QString();
    const qsizetype start = at + marker.size();
    qsizetype end = start;
    while (end < code.size() && code.at(end).unicode() >= 0x20)
        ++end;
    return code.mid(start, end - start);
}

void KyScript::rewriteOlderCode(QString& code, unsigned int version, const QString& type)
{
    if (version < 0x01001302) {
        if (version < 0x00091800) {
            // Boolean arguments of setValue calls went: every ", true" and ",false" inside the
            // parentheses is removed, as whole words only.
            static const QRegularExpression flag(QStringLiteral(",\\s?(true|false)(?![A-Za-z0-9_$])"));
            static const QString opening = QStringLiteral("setValue(");
            QString out;
            qsizetype from = 0;
            for (;;) {
                const qsizetype at = code.indexOf(opening, from);
                if (at < 0)
                    break;
                const qsizetype close = code.indexOf(QLatin1Char(')'), at + opening.size());
                // Without a closing parenthesis no later call can match either.
                if (close < 0)
                    break;
                const qsizetype argStart = at + opening.size();
                out += QStringView(code).mid(from, argStart - from);
                out += code.mid(argStart, close - argStart).remove(flag);
                from = close;
            }
            if (from > 0) {
                out += QStringView(code).mid(from);
                code = out;
            }
            code.replace(QStringLiteral("MessageBox.Ok"), QStringLiteral("\"KAV Studio\", \"Ok\""));
            code.replace(QStringLiteral("MessageBox.NoButton"), QStringLiteral("\"\""));
            code.replace(QStringLiteral("new ColorA"), QStringLiteral("new Color"));
        }
        static const QRegularExpression light(QStringLiteral("(?<![A-Za-z0-9_$])KyLight(?![A-Za-z0-9_$])"));
        code.replace(light, QStringLiteral("KyDistantLight"));
    }
    if (type == QLatin1String("Light Preset"))
        code.replace(QStringLiteral("Cast Shadows"), QStringLiteral("Shadow Type"));
}
