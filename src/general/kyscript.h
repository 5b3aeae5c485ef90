#pragma once

#include "base/kybase.h"
#include "base/kycoreexport.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtQml/QJSValue>

#include <memory>

Q_MOC_INCLUDE("general/kyscriptcontext.h")
Q_MOC_INCLUDE("elements/kyargumentlist.h")
Q_MOC_INCLUDE("base/kyauthor.h")

class KyArgumentList;
class KyAuthor;
class KyScriptContext;
class QJSEngine;
class KyScriptBuiltins;
struct KyScriptOutcome;

// A script of the application: code that runs in the script engine against its own context,
// loaded from or saved to a script file: ".ks" plain text under a version header (written as
// UTF-8, read through KyTextCodec up to the first zero byte), or
// ".ksb", a native binary file holding the script's compressed code, which may be enciphered so
// that a preset can be run but not read. Code of older versions is rewritten when it loads.
class KYCORE_EXPORT KyScript : public KyBase
{
    Q_OBJECT
public:
    enum ScriptFileMode { UseExtension = 0, TextScriptFile = 1, KAVScriptFile = 2, EncKAVScriptFile = 3 };
    Q_ENUM(ScriptFileMode)

    explicit KyScript(const char* name = nullptr);
    // A copy has the other's name, code, file name, encrypted flag, version and author, the type
    // "KAV Script", no error and a context of its own.
    KyScript(const KyScript& other);
    // Takes all of the other's data, its error too; the context is a new one.
    KyScript& operator=(const KyScript& other);
    ~KyScript() override;

    // The code as section 16, or enciphered as section 17 once the script is encrypted.
    void save(KyOutFile* file) const override;
    // Sections 16 and 17; data that is not whole marks the read as failed (0x204).
    void loadSection(KyInFile* file, short sectionId) override;
    // 0x204 when a section read since the last load was not whole, else 0.
    unsigned int getSectionError() const;

    // Runs the code and calls its function with the arguments, the context as `this`. False for
    // empty code, a script error, or a function the code does not declare.
    bool call(const QString& function, const QJSValueList& args);
    bool call(const QString& function, const KyArgumentList& args);
    // The value of code run with context as `this`, its members reached by bare name; undefined
    // after an error, which is logged and kept in no script.
    static QJSValue evaluate(const QString& code, QObject* context = nullptr);
    // The value of the last execute or call.
    QJSValue result() const;

    // How a text script's header is read: the version one byte per part from the most
    // significant, missing low parts 0 ("2.0" is 0x02000000); the file type after " filetype "
    // up to the first control character.
    static unsigned int versionOfText(const QString& code);
    static QString typeOfText(const QString& code);
    // The rewrites of code written by older versions, for a script of that version and type.
    static void rewriteOlderCode(QString& code, unsigned int version, const QString& type);

public slots:
    // True when the code parses; nothing runs. A failure keeps the error message.
    bool checkSyntax();
    // Runs the code in the engine against the context: its members by bare name, `this` the
    // context. Empty code succeeds without running; a script error is logged, kept
    // (errorMessage, stackTrace) and gives false. The context hands args to the code.
    bool execute();
    bool execute(const QStringList& args);
    bool call(const QString& function, KyArgumentList* args);

    bool loadFromFile(const QString& filename);
    void addCode(const QString& code);
    void addLine(const QString& line, int indentLevel = 0);
    void setCode(const QString& code);
    void makeEncrypted();
    void clear();
    // Takes ownership of the context; a null one is ignored.
    void setContext(KyScriptContext* context);
    KyScriptContext* getContext() const;
    QString getFilename() const;
    // Returns an error code: 0; 0x61 for an encrypted script and 0x60 for an empty name, which
    // write nothing; 0x200 when the file cannot be opened, or the writer's code when writing
    // fails, and the old file then stays. Saving enciphered makes the script encrypted for good.
    unsigned int saveToFile(const QString& filename, ScriptFileMode mode = UseExtension,
                            const QString& filetype = QStringLiteral("KAV Script"));
    QString getCode() const;
    bool isEmpty() const;
    bool isEncrypted() const;
    QString errorMessage() const;
    QString stackTrace() const;
    unsigned int getScriptVersion() const;
    QString getScriptType() const;
    KyAuthor* getAuthor() const;

protected:
    // Called with the interpreter just before the code runs, so that a subclass can add what its
    // code needs.
    virtual void prepareInterpreter(QJSEngine* interpreter);
    // The code as it runs.
    virtual QString preProcess(const QString& code) const;

private:
    bool readAsciiFile(const QString& path);
    bool readBinaryFile(const QString& path);
    void keepFailure(const QString& message, const QString& stackTrace);
    // The interpreter's built-ins, once prepareInterpreter has run.
    KyScriptBuiltins* preparedBuiltins(QJSEngine* interpreter);
    // Keeps the outcome of a run: its error, reported too, or its value; true on success.
    bool takeOutcome(const KyScriptOutcome& outcome, bool transient);
    // Hands back what a run borrowed from the engine; nothing here may end with an exception.
    void handBack(QJSEngine* interpreter, QObject* projectScript);

    struct Private;
    std::unique_ptr<Private> d;
};
