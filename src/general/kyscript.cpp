#include "general/kyscript.h"

#include "base/kyapp.h"
#include "base/kyerrorcodes.h"
#include "base/kylocalcipher.h"
#include "base/kyreplacefile.h"
#include "base/kytextcodec.h"
#include "general/kyscriptcontext.h"
#include "general/kyscriptengine.h"
#include "fileio/kyoutfile.h"

#include <QtQml/QJSEngine>
#include <QtQml/QJSValue>

// The script's sections in native files.
static const short kyScriptPlainCodeSection = 16;
static const short kyScriptEncipheredCodeSection = 17;

struct KyScript::Private
{
    QString code;
    QString filename;
    QString errorMessage;
    QString stackTrace;
    unsigned int version = 0;
    bool encrypted = false;
    std::unique_ptr<KyScriptContext> context;

    void keepError(const QJSValue& error)
    {
        errorMessage = error.toString();
        if (error.hasProperty(QStringLiteral("lineNumber")))
            errorMessage += QStringLiteral(" (line %1)").arg(error.property(QStringLiteral("lineNumber")).toInt());
        stackTrace = error.property(QStringLiteral("stack")).toString();
    }
};

KyScript::KyScript(const char* name) : d(std::make_unique<Private>())
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

KyScript::~KyScript() = default;

// The version a plain script names in its header line: "KAV Studio version 2.0.0.16 ..." gives
// one byte per part, most significant first.
static unsigned int kyScriptVersionOf(const QString& code)
{
    static const QString marker = QStringLiteral("KAV Studio version");
    const qsizetype at = code.indexOf(marker);
    if (at < 0)
        return 0;
    qsizetype i = at + marker.size() + 1;
    QString text;
    while (i < code.size() && !code.at(i).isSpace())
        text += code.at(i++);
    unsigned int version = 0;
    for (const QString& part : text.split(QLatin1Char('.')))
        version = version * 256 + part.toUInt();
    return version;
}

bool KyScript::loadFromFile(const QString& filename)
{
    if (filename.isEmpty()) {
        qWarning("Empty filename passed to KyScript::loadFromFile()");
        return false;
    }
    d->code.clear();
    d->version = 0;
    d->context.reset();
    d->filename = filename;
    // The binary form is not read here; a file of that form is not loaded.
    if (QFileInfo(filename).suffix().toLower() != QLatin1String("ks"))
        return false;
    QFile file(filename);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    d->code = KyTextCodec::decode(bytes);
    d->version = kyScriptVersionOf(d->code);
    return true;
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
        d->keepError(compiled);
        return false;
    }
    return true;
}

bool KyScript::execute()
{
    if (d->code.isEmpty())
        return true;
    if (!kyScriptEngine)
        return false;
    QJSEngine* engine = kyScriptEngine->getInterpreter();
    QJSValue result;
    try {
        if (d->context) {
            // The context's members are reached by name; the code starts on the wrapper's line so
            // error lines stay those of the script.
            QJSValue function = engine->evaluate(
                QStringLiteral("(function(){with(this){") + d->code + QStringLiteral("\n}})"),
                d->filename);
            QJSEngine::setObjectOwnership(d->context.get(), QJSEngine::CppOwnership);
            result = function.isError() ? function
                                        : function.callWithInstance(engine->newQObject(d->context.get()));
        } else {
            result = engine->evaluate(d->code, d->filename);
        }
    } catch (...) {
        qWarning("Unhandled error while executing KAV Script.");
        return !engine->hasError();
    }
    if (result.isError()) {
        d->keepError(result);
        return false;
    }
    return true;
}

void KyScript::addCode(const QString& code)
{
    d->code += code;
}

void KyScript::addLine(const QString& line, int indentLevel)
{
    if (indentLevel > 0)
        d->code += QString(indentLevel, QLatin1Char('\t'));
    d->code += line;
    d->code += QLatin1Char('\n');
}

void KyScript::setCode(const QString& code)
{
    d->code = code;
    d->filename.clear();
}

void KyScript::clear()
{
    d->code.clear();
    d->filename.clear();
}

void KyScript::setContext(KyScriptContext* context)
{
    if (!context)
        return;
    context->setParent(nullptr);
    d->context.reset(context);
}

KyScriptContext* KyScript::getContext() const
{
    return d->context.get();
}

QString KyScript::getFilename() const
{
    return d->filename;
}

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
        // Written beside the old file and renamed over it, so a failed write keeps the old one.
        const QString header = QStringLiteral("// KAV Studio version %1 filetype %2\n\n").arg(KyApp::getVersionString(), filetype);
        return kyReplaceFile(d->filename, KyTextCodec::encode(header + d->code)) ? 0 : KY_UNABLE_TO_OPEN_FILE;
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

QString KyScript::getCode() const
{
    return d->code;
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
