/*
 * Loads an image file, scales it to power-of-two sides and hands it to OpenGL as a colour map or,
 * from the average of its channels, as an alpha map. Binding drives the work: setGLImage builds a
 * map while its stale flag is set, then binds the texture object or uploads the kept image.
 * changeSource, refresh and resampleNeeded set the flags and announce the change, so rebuilding
 * waits for the next bind, which needs a current context. A failed load blocks further attempts
 * until changeSource. The free functions at the end join image tiles.
 */
#include "render/kytexture.h"

#include "base/kyapp.h"
#include "base/kygldiagnostics.h"
#include "base/kymessageservice.h"
#include "base/kyscriptownership.h"
#include "fileio/kyfileio.h"
#include "opengl/kyopengl.h"
#include "render/kyimagefilelayer.h"
#include "render/kyimagemgr.h"
#include "render/kylayeredimage.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QOpenGLFunctions>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtWidgets/QApplication>

#include <GL/glu.h>

#include <utility>

// The modification time is taken when the record is made; refresh later compares the file against
// it.
KyTextureSource::KyTextureSource(const QString& file)
    : filename(file), lastModified(QFileInfo(file).lastModified())
{
}

// The const binding methods fill this record: the constness of the texture does not reach through
// the pointer.
struct KyTexture::Private
{
    // Kept only without texture objects, to be uploaded at every bind.
    QImage colorImage;
    QImage alphaImage;
    QSize glTextureSize{0, 0};
    QSize alphaTextureSize{0, 0};
    // 0 means that there is no texture object.
    int oglIndex = 0;
    int oglAlphaIndex = 0;
    // Both start stale, so construction loads nothing and the first bind of either map builds it.
    int flags = KyTexture::ColorStale | KyTexture::AlphaStale;
    QString filename;
    QString tempFilename;
    // The files of the last load: the image itself and, for a layered image, those of its file
    // layers.
    QList<KyTextureSource> sources;
};

namespace {

QString kyGLErrorText(GLenum code)
{
    // A code that GLU does not know gives null, and its number is shown instead.
    const GLubyte* text = gluErrorString(code);
    return text ? QString::fromLatin1(reinterpret_cast<const char*>(text)) : QString::number(code);
}

void kyTextureReport(const QString& text)
{
    if (kyApp)
        kyApp->statusLine(text, true);
    else
        qWarning("%s", qPrintable(text));
}

void kyTextureLog(const QString& text)
{
    if (kyApp)
        kyApp->warning(text);
    else
        qWarning("%s", qPrintable(text));
}

// Once per run: a user whose maps do not fit learns how to make them fit, and is not told again.
void kyOutOfMemoryNotice()
{
    static bool given = false;
    if (given)
        return;
    // Set before anything is shown, so another failure while the message is up returns at once.
    given = true;
    kyTextureLog(QStringLiteral("Encountered an out-of-memory condition when loading textures!"));
    // Without a QApplication there can be no widgets, so the log entry has to do.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    const QString text = QStringList{QStringLiteral("Because your system is running low on memory,"),
                                     QStringLiteral(" one or more texture maps could not be loaded."),
                                     QStringLiteral("To avoid this problem when working with large"),
                                     QStringLiteral(" texture maps, go to Edit>Preferences>Interface,"),
                                     QStringLiteral(" and lower your 'OpenGL Texture Quality' setting.")}
                             .join(QLatin1Char('\n'));
    KyMessageService::ask(QApplication::activeModalWidget(), KyMessageService::Critical,
                          QStringLiteral("Out of Memory"), text, {QStringLiteral("Ok")});
}

// Repeat wrapping tiles the map for coordinates outside 0 to 1. The linear minifying filter is
// needed because only level 0 is uploaded: OpenGL's default filter expects mipmaps, and without
// them the texture would count as incomplete.
void kySetTextureParameters(QOpenGLFunctions_2_1* gl)
{
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
}

// Sends the bytes as they are, so the image must already have one byte per pixel for alpha, or R,
// G, B, A bytes for colour.
void kyUpload(QOpenGLFunctions_2_1* gl, const QImage& image, bool alpha)
{
    // Rows of both layouts are 4-byte aligned, which is OpenGL's default unpacking.
    if (alpha)
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, image.width(), image.height(), 0, GL_ALPHA, GL_UNSIGNED_BYTE,
                         image.constBits());
    else
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width(), image.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         image.constBits());
}

// Texture objects came with 1.1. A core without viewports read no version, and its textures are
// built in whatever context the caller made current.
bool kyHasTextureObjects()
{
    // 1.1 has no exact binary form; the small tolerance lets a version stored slightly lower still
    // pass.
    return !kyOGL || !KyOpenGL::isOGLInitialized() || kyOGL->getOpenGLVersion() >= 1.1 - 1e-6;
}

} // namespace

KyTexture::KyTexture(const QString& filename)
    : d(std::make_unique<Private>())
{
    // Shared by counted references, never by a parent: its holders keep it, also when a script holds it.
    KyScriptOwnership::keep(this);
    d->filename = filename;
    if (filename.isEmpty()) {
        qWarning("KyTexture created with no filename.");
        setObjectName(QStringLiteral("image"));
    } else {
        setObjectName(KyFileIO::getShortFileName(filename));
    }
    m_manager = kyApp ? kyApp->getImageMgr() : nullptr;
    if (m_manager)
        m_manager->addImage(this);
    if (kyOGL)
        connect(kyOGL, &KyOpenGL::textureQualityChanged, this, &KyTexture::resampleNeeded);
}

KyTexture::~KyTexture()
{
    if (m_manager)
        m_manager->removeImage(this);
    else if (d->oglIndex > 0 || d->oglAlphaIndex > 0) {
        // Without a manager to defer to, the names go now, where a context can be had.
        const GLuint names[2] = {GLuint(d->oglIndex), GLuint(d->oglAlphaIndex)};
        // OpenGL ignores the name 0 here, so a texture with just one of its maps can pass both
        // entries.
        KyOpenGL::withContext([&names](QOpenGLFunctions* gl) { gl->glDeleteTextures(2, names); });
    }
    // A renderer that prepares nothing reports the image itself as its copy: only a copy the
    // renderer made in the application's temp folder is the texture's to delete.
    const QString temp = d->tempFilename;
    if (temp.isEmpty() || !kyApp)
        return;
    // Both sides of the comparison are made absolute and cleaned, so that /a/x/../b.png and
    // /a/b.png count as the same file.
    const QString clean = QDir::cleanPath(QFileInfo(temp).absoluteFilePath());
    auto same = [&clean](const QString& other) {
        return !other.isEmpty() && QDir::cleanPath(QFileInfo(other).absoluteFilePath()) == clean;
    };
    if (same(d->filename))
        return;
    for (const KyTextureSource& source : std::as_const(d->sources)) {
        if (same(source.filename))
            return;
    }
    // The closing slash matters: without it a file in /tmp/ky2 would seem to lie in /tmp/ky.
    const QString tempFolder = QDir::cleanPath(QFileInfo(kyApp->getTempPath()).absoluteFilePath()) + QLatin1Char('/');
    if (clean.startsWith(tempFolder))
        QFile::remove(clean);
}

QString KyTexture::getFilename() const
{
    return d->filename;
}

QString KyTexture::getTempFilename() const
{
    return d->tempFilename;
}

void KyTexture::setTempFilename(const QString& name)
{
    if (name == d->tempFilename)
        return;
    d->tempFilename = name;
    emit tempFilenameChanged(name);
}

QVariant KyTexture::getGLTextureSize() const
{
    return d->glTextureSize;
}

QSize KyTexture::getAlphaTextureSize() const
{
    return d->alphaTextureSize;
}

int KyTexture::getFlags() const
{
    return d->flags;
}

QList<KyTextureSource> KyTexture::getSources() const
{
    return d->sources;
}

int KyTexture::getOGLIndex() const
{
    return d->oglIndex;
}

int KyTexture::getOGLAlphaIndex() const
{
    return d->oglAlphaIndex;
}

void KyTexture::queueForRenderer()
{
    if (m_manager)
        m_manager->addImageToPrepCue(this);
}

void KyTexture::resampleNeeded()
{
    // Added to the flags, so LoadFailed survives: a new quality setting gives no reason to read an
    // unreadable file again.
    d->flags |= ColorStale | AlphaStale;
    emit drawnDataChanged();
}

void KyTexture::changeSource(const QString& name)
{
    if (name == d->filename)
        return;
    if (name.isEmpty()) {
        qDebug("Emtpy filename passed to KyTexture::changeSource()");
        return;
    }
    // The new name is in place before the manager hears of the change, which is why the old one is
    // passed along.
    const QString old = std::exchange(d->filename, name);
    if (m_manager)
        m_manager->renameImage(this, old);
    // Assigned rather than added: this drops LoadFailed and gives the new file its own attempt.
    d->flags = ColorStale | AlphaStale;
    setTempFilename(QString());
    queueForRenderer();
    emit drawnDataChanged();
}

void KyTexture::refresh()
{
    if ((d->flags & LoadFailed) || d->sources.isEmpty())
        return;
    bool changed = false;
    for (const KyTextureSource& source : std::as_const(d->sources)) {
        // One newer file is enough, so an edited layer file also rebuilds the layered image that
        // uses it.
        if (QFileInfo(source.filename).lastModified() > source.lastModified) {
            changed = true;
            break;
        }
    }
    if (!changed)
        return;
    d->flags |= ColorStale | AlphaStale;
    setTempFilename(QString());
    queueForRenderer();
    emit drawnDataChanged();
}

void KyTexture::setGLTexture() const
{
    setGLImage(KyOpenGL::currentFunctions21(), false);
}

void KyTexture::setGLTransparency() const
{
    setGLImage(KyOpenGL::currentFunctions21(), true);
}

void KyTexture::setGLTexture(QOpenGLFunctions_2_1* gl) const
{
    setGLImage(gl, false);
}

void KyTexture::setGLTransparency(QOpenGLFunctions_2_1* gl) const
{
    setGLImage(gl, true);
}

// Builds a stale map, then makes it current for drawing. Without a current context's functions it
// does nothing.
void KyTexture::setGLImage(QOpenGLFunctions_2_1* gl, bool alpha) const
{
    if (!gl)
        return;
    if (d->flags & (alpha ? AlphaStale : ColorStale))
        createOpenGLTexture(alpha);
    // Read after the build, which may just have created the name. If a rebuild gave up early, this
    // is still the earlier object, and the old map goes on being shown.
    const int name = alpha ? d->oglAlphaIndex : d->oglIndex;
    if (name > 0) {
        gl->glBindTexture(GL_TEXTURE_2D, GLuint(name));
        return;
    }
    const QImage& kept = alpha ? d->alphaImage : d->colorImage;
    if (kept.isNull())
        return;
    kySetTextureParameters(gl);
    kyUpload(gl, kept, alpha);
}

bool KyTexture::loadSourceImage(QImage& image) const
{
    // The list is made anew at each load. The image's own time is noted before it is read, so a
    // later write during the load shows up as newer at the next refresh.
    d->sources.clear();
    d->sources.append(KyTextureSource(d->filename));
    if (!m_manager) {
        // A core without image manager reads what Qt reads.
        image = QImage(d->filename);
        return !image.isNull();
    }
    if (KyFileIO::getFileExtension(d->filename) == QLatin1String("ksi")) {
        KyLayeredImage layered;
        if (m_manager->loadLayeredImage(d->filename, layered, -1) != 0)
            return false;
        for (int i = 0; i < layered.getLayerCount(); ++i) {
            // Layers of another kind fail the cast and add no file to watch.
            if (auto* file = qobject_cast<KyImageFileLayer*>(layered.getLayer(i)))
                d->sources.append(KyTextureSource(file->getFilename()));
        }
        image = layered.getFlattenedImage(true);
    } else if (m_manager->loadImage(d->filename, image, -1) != 0) {
        return false;
    }
    return !image.isNull();
}

// Loads, brings the image to 32 bits, picks the sides, scales, converts and uploads. The stale
// flag is cleared after the upload, so an early return leaves the map to be tried at the next
// bind, except after a failed load.
void KyTexture::createOpenGLTexture(bool alpha) const
{
    if (d->flags & LoadFailed)
        return;
    QOpenGLFunctions_2_1* gl = KyOpenGL::currentFunctions21();
    if (!gl)
        return;
    if (kyApp && kyApp->progressIsActive())
        kyApp->statusLine(tr("Loading image %1...").arg(objectName()), false);

    QImage image;
    if (!loadSourceImage(image)) {
        // Both maps come from the same file, so this one flag stops the other map's build as well.
        d->flags |= LoadFailed;
        return;
    }
    if (image.depth() != 32) {
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        if (image.isNull()) {
            kyOutOfMemoryNotice();
            return;
        }
    }
    if (image.width() < 1 || image.height() < 1)
        return;

    int limit = kyOGL ? kyOGL->getTextureQualityMaxSize() : 1024;
    if (kyOGL && kyOGL->getMaxTextureSize() == 0) {
        // No limits were read (a core without viewports): the context the texture goes to knows.
        GLint most = 0;
        gl->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
        limit = KyOpenGL::textureQualityMaxSize(kyOGL->getTextureQuality(), most);
    }
    // The largest power of two within both side and limit: at a limit of 1024, 1000 gives 512,
    // while 1024 and 3000 give 1024.
    auto colorSide = [limit](int side) {
        if (side < 2)
            return 1;
        int p = 2;
        while (p <= limit && p <= side)
            p *= 2;
        return p / 2;
    };
    // Rounds up first and then halves down to the limit: at a limit of 1024, 1000 gives 1024 and
    // 3000 goes over 4096 and 2048 to 1024. The alpha map can thus be larger than the colour map
    // of the same image.
    auto alphaSide = [limit](int side) {
        int p = 2;
        while (p < side)
            p *= 2;
        while (p > limit && p > 1)
            p /= 2;
        return p;
    };
    int width = alpha ? alphaSide(image.width()) : colorSide(image.width());
    int height = alpha ? alphaSide(image.height()) : colorSide(image.height());
    // Proxy textures also came with 1.1, so the size test depends on the same answer.
    const bool objects = kyHasTextureObjects();
    if (objects)
        testTextureSize(width, height);

    const bool smooth = kyOGL && kyOGL->getTextureQuality() == KyOpenGL::OGLBest;
    QImage scaled = image.scaled(width, height, Qt::IgnoreAspectRatio,
                                 smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
    // Lets go of the loaded image before the next buffers are made, to keep peak memory down.
    image = QImage();
    QImage prepared;
    if (alpha) {
        // The image already has the target size, so steps of 1 take each pixel.
        prepared = generateTransMap(scaled, width, height, 1, 1);
    } else {
        if (scaled.hasAlphaChannel())
            flattenAlpha(scaled);
        // OpenGL's rows run bottom-up, in bytes R, G, B, A. Converted and turned in the scaled
        // image's own pixels: a map of 2048 x 2048 makes no further 16 MB buffers to fill.
        prepared = std::move(scaled).convertToFormat(QImage::Format_RGBA8888).mirrored();
    }
    // In the colour branch a null image from scaling or converting passes through to this test.
    if (prepared.isNull()) {
        kyOutOfMemoryNotice();
        return;
    }

    // OpenGL keeps an error until it is read; an older one would be blamed on this texture.
    clearGLErrors();
    // A reference, so storing the name below updates the record for the map being built.
    int& index = alpha ? d->oglAlphaIndex : d->oglIndex;
    if (objects) {
        // A rebuild keeps the name it had: no texture object is left behind.
        GLuint name = GLuint(index);
        if (!name)
            gl->glGenTextures(1, &name);
        gl->glBindTexture(GL_TEXTURE_2D, name);
        if (const GLenum error = gl->glGetError(); error != GL_NO_ERROR) {
            kyTextureReport(QStringLiteral("Failed to bind %1 as an OpenGL texture : %2")
                                .arg(objectName(), kyGLErrorText(error)));
            // Deletes just a name generated in this call; a name from an earlier build stays in
            // use.
            if (!index)
                gl->glDeleteTextures(1, &name);
        } else {
            index = int(name);
        }
    }
    kySetTextureParameters(gl);
    if (const GLenum error = gl->glGetError(); error != GL_NO_ERROR)
        kyTextureReport(QStringLiteral("Failed to configure %1 as an OpenGL texture : %2")
                            .arg(objectName(), kyGLErrorText(error)));
    kyUpload(gl, prepared, alpha);
    // Still 0 without texture objects or after a failed first bind. setGLImage then needs the
    // pixels for each later bind.
    if (index == 0)
        (alpha ? d->alphaImage : d->colorImage) = prepared;
    // Cleared even if the check below finds an error, so a map that OpenGL refuses is not rebuilt
    // and reported at each bind.
    d->flags &= ~(alpha ? AlphaStale : ColorStale);
    (alpha ? d->alphaTextureSize : d->glTextureSize) = QSize(width, height);
    if (const GLenum error = gl->glGetError(); error != GL_NO_ERROR)
        kyTextureReport(QStringLiteral("Failed to set %1 as a %2 x %3 %4 OpenGL texture : %5")
                            .arg(objectName())
                            .arg(width)
                            .arg(height)
                            .arg(alpha ? QStringLiteral("alpha") : QStringLiteral("color"), kyGLErrorText(error)));
}

// Asks through a proxy texture, which stores no pixels, whether the size is accepted, and halves
// both sides until it is: a refused 4096 x 1024 becomes 2048 x 512.
void KyTexture::testTextureSize(int& width, int& height) const
{
    QOpenGLFunctions_2_1* gl = KyOpenGL::currentFunctions21();
    if (!gl)
        return;
    for (;;) {
        clearGLErrors();
        gl->glTexImage2D(GL_PROXY_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        if (const GLenum error = gl->glGetError(); error != GL_NO_ERROR)
            kyTextureLog(QStringLiteral("Error creating proxy texture for %1: %2").arg(objectName(), kyGLErrorText(error)));
        // OpenGL reports a width of 0 for a proxy it cannot accommodate.
        GLint accepted = 0;
        gl->glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &accepted);
        if (const GLenum error = gl->glGetError(); error != GL_NO_ERROR)
            kyTextureLog(QStringLiteral("Error getting proxy texture parameter for %1: %2")
                             .arg(objectName(), kyGLErrorText(error)));
        if (accepted != 0)
            return;
        width /= 2;
        height /= 2;
        // Halving ends here, and this last size is used without another test.
        if (width <= 2 || height <= 2)
            return;
    }
}

QImage KyTexture::generateTransMap(const QImage& image, int width, int height, int xStep, int yStep) const
{
    QImage map(width, height, QImage::Format_Indexed8);
    if (map.isNull())
        return map;
    // Entry i is grey i, so the map also looks right as a picture; the upload sends just the index
    // bytes.
    QList<QRgb> grey(256);
    for (int i = 0; i < 256; ++i)
        grey[i] = qRgb(i, i, i);
    map.setColorTable(grey);
    // Where the steps run out of source before the map is full, the rest stays 0, which is fully
    // transparent.
    map.fill(0);
    // The loop reads 32-bit pixels with plain colours; premultiplied ones would come out too dark.
    const QImage source = image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32
                              ? image
                              : image.convertToFormat(QImage::Format_ARGB32);
    int row = 0;
    // Runs from the last source row upward because OpenGL's first row is the bottom one: of 256
    // rows, row 255 fills map row 0.
    for (int y = source.height() - 1; y >= 0 && row < height; y -= yStep, ++row) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        uchar* out = map.scanLine(row);
        int column = 0;
        // The plain average becomes the alpha: (200, 100, 30) gives 330 / 3 = 110.
        for (int x = 0; x < source.width() && column < width; x += xStep, ++column)
            out[column] = uchar((qRed(in[x]) + qGreen(in[x]) + qBlue(in[x])) / 3);
    }
    return map;
}

// Lays the image over white and makes it opaque. A channel of 100 at alpha 128 becomes (12800 +
// 32385) / 255 = 177, and a fully transparent pixel turns white.
void KyTexture::flattenAlpha(QImage& image) const
{
    if (image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int a = qAlpha(line[x]);
            auto over = [a](int c) { return (c * a + (255 - a) * 255) / 255; };
            line[x] = qRgba(over(qRed(line[x])), over(qGreen(line[x])), over(qBlue(line[x])), 255);
        }
    }
}

void kyCopyPixels(QImage& result, int x, int y, const QImage& tile)
{
    if (result.isNull() || tile.isNull())
        return;
    if (x >= result.width() || y >= result.height()) {
        qWarning("Illegal rectangle specified for copyPixels()");
        return;
    }
    // Cuts the tile at the right edge: 100 columns placed at x = 450 in a result 512 wide leave
    // 62.
    const int width = std::min(tile.width(), result.width() - x);
    const int height = std::min(tile.height(), result.height() - y);
    // Rows of a short row above a tall one start above the top: only what lies inside is copied.
    for (int row = std::max(0, -y); row < height; ++row) {
        for (int column = std::max(0, -x); column < width; ++column)
            result.setPixel(x + column, y + row, tile.pixel(column, row));
    }
}

QImage kyStitchImageTiles(const QList<QImage>& tiles, int columns, int rows)
{
    // The product is formed in qsizetype, so large counts do not overflow int before the
    // comparison.
    if (tiles.size() < 1 || columns < 1 || rows < 1 || tiles.size() < qsizetype(columns) * rows)
        return QImage();
    // The tile comes back in its own format, without the copy into RGB32.
    if (tiles.size() == 1)
        return tiles.first();
    // Tiles may differ in size, so the widest row and the tallest column set the size of the
    // result.
    int width = 0;
    int height = 0;
    for (int r = 0; r < rows; ++r) {
        int sum = 0;
        for (int c = 0; c < columns; ++c)
            sum += tiles.at(r * columns + c).width();
        width = std::max(width, sum);
    }
    for (int c = 0; c < columns; ++c) {
        int sum = 0;
        for (int r = 0; r < rows; ++r)
            sum += tiles.at(r * columns + c).height();
        height = std::max(height, sum);
    }
    QImage result(width, height, QImage::Format_RGB32);
    if (result.isNull())
        return QImage();
    // Black remains where shorter or narrower tiles leave gaps.
    result.fill(Qt::black);
    // y is the bottom edge of the current row, and row 0 lies at the bottom of the result.
    int y = height;
    for (int r = 0; r < rows; ++r) {
        int x = 0;
        int nextY = y;
        for (int c = 0; c < columns; ++c) {
            const QImage& tile = tiles.at(r * columns + c);
            kyCopyPixels(result, x, y - tile.height(), tile);
            // The tallest tile decides where the next row stands: from y = 300, tiles 100 and 80
            // high start at 200 and 220, and the next row's bottom edge is 200.
            nextY = std::min(nextY, y - tile.height());
            x += tile.width();
        }
        y = nextY;
    }
    return result;
}
