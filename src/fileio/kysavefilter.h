#pragma once

#include "base/kycoreexport.h"
#include "fileio/kyfileio.h"
#include "general/kyscript.h"

#include <QtCore/QString>

#include <functional>

// Base of every save filter: writes part of the scene (a pose, materials, lights ...) as a preset
// script that recreates it when run. The save-filter manager receives every factory whose class
// derives from it and makes one filter for each call.
class KYCORE_EXPORT KySaveFilter : public KyFileIO
{
    Q_OBJECT
public:
    // The name under which the filter appears in menus and lists.
    explicit KySaveFilter(const QString& description, QObject* parent = nullptr);
    ~KySaveFilter() override;

public slots:
    QString getDescription() const;

    // Asks for the options first (0x64 when their dialog is cancelled).
    unsigned int writeFile(const QString& filename, KyScript::ScriptFileMode mode);
    // Writes "<name>.ks" for a text script and "<name>.ksb" for every other mode; what write()
    // throws becomes 0x65, and a refusal of getPreIOErrorString() 0x64 without writing.
    unsigned int writeFile(const QString& filename, KyScript::ScriptFileMode mode,
                           const KyFileIOSettings& options);

protected:
    // Builds the preset script and saves it to filename in mode (KyScript::saveToFile).
    virtual unsigned int write(const QString& filename, KyScript::ScriptFileMode mode,
                               const KyFileIOSettings& options) = 0;

private:
    // Runs body as one file operation: what it throws becomes 0x65 and is shown to the user.
    unsigned int reportedRun(const std::function<unsigned int()>& body);

    QString m_description;
};
