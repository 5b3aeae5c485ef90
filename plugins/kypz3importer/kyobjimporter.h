#pragma once

#include "fileio/kygeometryimporter.h"

// Imports Wavefront OBJ geometry, plain ("obj") or gzip-compressed ("obz"), as one polygon shape.
class KyObjImporter : public KyGeometryImporter
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit KyObjImporter(QObject* parent = nullptr);
    ~KyObjImporter() override;

    void getDefaultOptions(KyFileIOSettings& options) const override;
    bool recognize(const QString& filename) const override;
    int getNumExtensions() const override;
    QString getExtension(int i) const override;
    QString getDescription() const override;

protected:
    unsigned int read(const QString& filename, KyShape** shape, const KyFileIOSettings& options) override;
};
