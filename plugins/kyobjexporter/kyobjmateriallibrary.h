#pragma once

#include <QtCore/QString>

#include <memory>

class KyMaterial;

// The materials of an export, each under one unique name, with the material library text that
// describes them and the texture maps copied or converted beside the exported files.
class KyObjMaterialLibrary
{
public:
    KyObjMaterialLibrary();
    ~KyObjMaterialLibrary();
    KyObjMaterialLibrary(const KyObjMaterialLibrary&) = delete;
    KyObjMaterialLibrary& operator=(const KyObjMaterialLibrary&) = delete;

    QString getMaterialName(const KyMaterial* material) const;
    int getNumMaterials() const;

    // Writes the library file; false, with nothing written, when it cannot be.
    bool write(const QString& path, bool collectMaps, bool convertMaps);
    int getNumCollectedMaps() const;
    int getNumConvertedMaps() const;
    // False when the maps folder could not be made; maps that do not load are skipped.
    bool copyMaps();
    bool convertMaps();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
