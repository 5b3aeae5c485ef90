#pragma once

#include "u3dfile.h"

#include <memory>

class KyMaterial;
class KyTexture;
class QString;

// The file of one export: the options chosen in the dialog, the caches that make every material
// and texture appear once, and the resources that follow all nodes in the declaration section.
class KyU3DOutFile : public U3DFile
{
public:
    KyU3DOutFile();
    ~KyU3DOutFile() override;

    bool resampleMaps = true;
    int maxImageSize = 1024;
    bool exportLights = false;
    bool exportCameras = false;

    // The resource's name; looked up by object, the block is made and queued on first use.
    U3DString getMaterialResource(const KyMaterial* material);
    // The texture's name, registered on first use; when its images load it is declared and its
    // images are carried in continuations. False, with the name still taken, when they do not.
    bool getColorTexture(const KyTexture* texture, U3DString* name);
    bool getOpacityTexture(const KyTexture* texture, U3DString* name);
    bool getColorOpacityTexture(const KyTexture* color, const KyTexture* opacity, U3DString* name);
    // Owned from the call on, also when the call throws.
    void addResource(U3DBlock* block);

    // 0x200 when the file cannot be made, else as U3DFile::write; a file is left only on success.
    unsigned int write(const QString& path);
    using U3DFile::write;

private:
    bool getSingleTexture(const KyTexture* texture, bool opacity, U3DString* name);

    struct Private;
    std::unique_ptr<Private> d;
};
