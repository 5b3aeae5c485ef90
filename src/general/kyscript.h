#pragma once

#include "base/kybase.h"
#include "base/kycoreexport.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

Q_MOC_INCLUDE("general/kyscriptcontext.h")

class KyScriptContext;

// A script of the application: code that runs in the script engine, loaded from or saved to a
// script file: ".ks" plain text, written as UTF-8 and read through KyTextCodec, or ".ksb", a native
// binary file holding the script's compressed code, which may be enciphered so that a preset can
// be run but not read.
class KYCORE_EXPORT KyScript : public KyBase
{
    Q_OBJECT
public:
    enum ScriptFileMode { UseExtension = 0, TextScriptFile = 1, KAVScriptFile = 2, EncKAVScriptFile = 3 };
    Q_ENUM(ScriptFileMode)

    explicit KyScript(const char* name = nullptr);
    ~KyScript() override;

    // The code as section 16, or enciphered as section 17 once the script is encrypted.
    void save(KyOutFile* file) const override;

public slots:
    // True when the code parses; nothing runs. A failure keeps the error message.
    bool checkSyntax();
    // Runs the code in the engine, against the context when one is set. Empty code succeeds
    // without running; a script error is kept (errorMessage, stackTrace) and gives false.
    bool execute();

    bool loadFromFile(const QString& filename);
    void addCode(const QString& code);
    void addLine(const QString& line, int indentLevel = 0);
    void setCode(const QString& code);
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

private:
    struct Private;
    std::unique_ptr<Private> d;
};
