#pragma once

#include "base/kycoreexport.h"
#include "fileio/kyfileio.h"

#include <functional>

// Base of every importer: reads a file of another format into the scene. The import manager
// receives every factory whose class derives from it and makes one importer for each call.
class KYCORE_EXPORT KyImporter : public KyFileIO
{
    Q_OBJECT
public:
    explicit KyImporter(QObject* parent = nullptr);
    ~KyImporter() override;

public slots:
    virtual bool recognize(const QString& filename) const = 0;
    virtual int getNumExtensions() const = 0;
    // Without the point.
    virtual QString getExtension(int i) const = 0;
    virtual QString getDescription() const = 0;

    // Asks for the options first (0x64 when their dialog is cancelled).
    unsigned int readFile(const QString& filename);
    // Starts outside any undo hold, with viewport redraws locked while read() runs; what read()
    // throws becomes 0x65.
    unsigned int readFile(const QString& filename, const KyFileIOSettings& options);

protected:
    // Adds what it reads to the scene; 0 or an error code. May throw a text to give up.
    virtual unsigned int read(const QString& filename, const KyFileIOSettings& options) = 0;

    // One read inside the error reporting of an import, optionally with viewport redraws locked,
    // closed by "Imported: " or "Failed to import: ".
    unsigned int runRead(const QString& filename, bool lockRedraws, const std::function<unsigned int()>& body);
};
