#pragma once

#include "fileio/kylayeredimageimporter.h"

// Reads the XML layered-image file (".ksi"). Paths stored in such files are resolved again on
// every open, because files move between machines and content folders: the content, Poser and
// import folders are searched, then the user is asked. What was found is remembered for the run.
class KYCORE_EXPORT KyKSIImporter : public KyLayeredImageImporter
{
    Q_OBJECT
public:
    KyKSIImporter();
    ~KyKSIImporter() override;

    // The existing file to use for a stored layer path, or an empty string; changed is set when
    // the user had to locate it.
    static QString findLayerImageFile(const QString& path, bool askUser, bool* changed);
    // True when every layer path of the file, and of the layered files it names, was resolved.
    static bool findLayerImageFiles(const QString& filename, bool* changed);
    static QString findFileInContentDirs(const QString& path);
    // Offers to rewrite the file with the resolved paths; true when rewritten or declined.
    static bool updateLayeredImage(const QString& filename, bool askUser);

    // Not slots: scripts reach the base's slots of these names, the script forms among them, and
    // through them these overrides.
    void getDefaultOptions(KyFileIOSettings& options) const override;

public slots:
    bool recognize(const QString& filename) const;
    int getNumExtensions() const;
    QString getExtension(int index) const;
    QString getDescription() const;

protected:
    unsigned int read(const QString& filename, QImage& image, const KyFileIOSettings& options) override;
    unsigned int read(const QString& filename, KyLayeredImage& image, const KyFileIOSettings& options) override;

private:
    // The paths resolved (the user offered to store what had to be located), then the file read
    // into image; flat, when given, receives the flattened layers while the file still counts as
    // loading, so a layer that names the file itself is refused there too.
    static unsigned int readFile(const QString& filename, KyLayeredImage& image, QImage* flat);
};
