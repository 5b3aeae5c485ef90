#pragma once

#include "base/kycoreexport.h"
#include "base/kyrefcounteditem.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtGui/QImage>

#include <memory>

class KyImageMgr;
class QOpenGLFunctions_2_1;

// A file a texture was built from, with the time it was last changed then.
struct KYCORE_EXPORT KyTextureSource
{
    KyTextureSource() = default;
    explicit KyTextureSource(const QString& file);
    QString filename;
    QDateTime lastModified;
};

// An image file made usable by OpenGL: a colour texture and, on request, a transparency map (the
// image's grey as alpha). Both are built at their first bind and again when marked stale (texture
// quality, a new source, a changed file). It also carries the renderer's prepared copy of the
// image. Shared by everyone who shows or renders it: the image manager lists each texture once,
// the users hold references, and the last reference deletes it.
class KYCORE_EXPORT KyTexture : public QObject, public KyRefCountedItem
{
    Q_OBJECT
    friend class KyImageMgr;

public:
    enum Flags : int { LoadFailed = 4, ColorStale = 8, AlphaStale = 16 };

    // For the image manager's getImage: it joins the manager, which queues it for the renderer.
    explicit KyTexture(const QString& filename = QString());
    ~KyTexture() override;

    void setTempFilename(const QString& name);
    // Points the texture at another file: both maps stale, the prepared copy forgotten.
    void changeSource(const QString& name);

    // Make the colour texture or the transparency map current on GL_TEXTURE_2D, building it first
    // when stale; the caller provides the current context.
    void setGLTexture() const;
    void setGLTransparency() const;
    // The same with the current context's entry points at hand, for callers that bind many maps.
    void setGLTexture(QOpenGLFunctions_2_1* gl) const;
    void setGLTransparency(QOpenGLFunctions_2_1* gl) const;

    int getFlags() const;
    QSize getAlphaTextureSize() const;
    QList<KyTextureSource> getSources() const;

public slots:
    // Marks both maps stale when a file it was built from changed on disk.
    void refresh();
    QString getFilename() const;
    // The renderer's prepared copy of the image; empty while there is none.
    QString getTempFilename() const;
    QVariant getGLTextureSize() const;

signals:
    // The image changed: whatever draws with it draws again.
    void drawnDataChanged();
    void tempFilenameChanged(const QString& name);

private slots:
    void resampleNeeded();

private:
    int getOGLIndex() const;
    int getOGLAlphaIndex() const;
    void setGLImage(QOpenGLFunctions_2_1* gl, bool alpha) const;
    void createOpenGLTexture(bool alpha) const;
    // Loads the image and remembers its files; false marks the texture failed.
    bool loadSourceImage(QImage& image) const;
    void testTextureSize(int& width, int& height) const;
    QImage generateTransMap(const QImage& image, int width, int height, int xStep, int yStep) const;
    void flattenAlpha(QImage& image) const;
    void queueForRenderer();

    struct Private;
    std::unique_ptr<Private> d;
    QPointer<KyImageMgr> m_manager;
};

// Joins the tiles of a render, columns to a row, the first row at the bottom; an image without
// pixels when tiles are missing.
KYCORE_EXPORT QImage kyStitchImageTiles(const QList<QImage>& tiles, int columns, int rows);
// Copies tile into result with its top-left corner at (x, y), as far as it fits; a corner at or
// beyond the result's right or bottom edge is refused with a warning.
KYCORE_EXPORT void kyCopyPixels(QImage& result, int x, int y, const QImage& tile);
