/*
 * Holds the render settings in memory, signals each change, and moves them to and from the
 * application's settings store. Setters compare first, so a value already held causes no signal,
 * while a new one sends its own signal and then settingsChanged. The constructor fills the object
 * through resetOptions, and applyChanges writes the same keys back. File names take a separate
 * path and reach the store from their setters when storesFilenames is on. The frame range is not
 * stored: once the application signals its start, it follows the scene's play range, clamped into
 * the animation range.
 */
#include "render/kyrenderoptions.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kytimerange.h"
#include "elements/kyscene.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string>
#include <new>

namespace {

// Both the bulk settings and the file names live under this group, so a different name here would
// leave everything stored earlier unread.
const char* const kyRenderOptionsGroup = "RenderOptions";

// A stored float as the double of its shortest decimal form, so that the file says 0.2 rather
// than the float's exact binary value widened.
double kyStoredFloat(float value)
{
    // Room enough for the shortest form of any float, sign and exponent included, so the error
    // result of to_chars is not examined.
    char text[32];
    // For 0.2f this yields the text 0.2, which strtod turns into the double 0.2; a plain widening
    // would give about 0.200000003. to_chars writes no terminating null, hence the string built
    // from the two pointers.
    const auto end = std::to_chars(text, text + sizeof(text), value).ptr;
    return std::strtod(std::string(text, end).c_str(), nullptr);
}

// Looks the store up on each use instead of keeping a pointer, so options built while kyApp was
// null can still reach it later. Callers must handle null, which is what they get without an
// application object.
KyAppSettingsMgr* kyRenderSettingsStore()
{
    return kyApp ? kyApp->getAppSettingsMgr() : nullptr;
}

} // namespace

// The initial values matter even though the constructor reads the store straight away: the setters
// compare against them, and the fields that have no key in the store start from here alone.
struct KyRenderOptions::Private
{
    // Belongs to this object and not to the settings: copyFrom leaves it alone, so a copy does not
    // start writing file names because its source did.
    bool storesFilenames = false;
    int rayTraceDepth = 6;
    bool doubleSided = true;
    // The real-valued settings are kept as float although their accessors use double; setters
    // narrow before comparing, and applyChanges goes through kyStoredFloat.
    float gain = 1.0f;
    float gamma = 1.0f;
    int xPixelSamples = 4;
    int yPixelSamples = 4;
    int shadowSamples = 16;
    float shadingRate = 0.2f;
    float xFilterWidth = 6.0f;
    float yFilterWidth = 6.0f;
    QString renderImgFilename;
    QString renderMovFilename;
    QString renderSerFilename;
    bool renderCurrentFrame = true;
    // The value -1 stands until a range is set. With a scene present, setRange lifts it to the
    // start of an animation range that begins at 0 or later.
    KyTime startTime = -1;
    KyTime endTime = -1;
    bool renderViewport = true;
    bool aspectConstrain = true;
    // Until the settings are read.
    int imageWidth = -1;
    int imageHeight = -1;
    float aspectWidth = 4.0f;
    float aspectHeight = 3.0f;
    bool useMotionBlur = false;
    int motionBlurPct = 100;
    // Has no key in the store, so it lasts only as long as the object, and resetOptions puts it
    // back to 0.
    float motionBlurOffset = 0.0f;
    int openGLPasses = 1;
    bool useGLSL = false;
    PixelFilter pixelFilter = SincFilter;
    RenderType renderType = Software;
    RenderStyle renderStyle = Normal;
    RenderImgTarget renderImgToId = ActiveView;
    RenderMovTarget renderMovToId = MovieFile;
};

// Stores value into field when it differs and reports it through signal, then settingsChanged.
#define KY_OPTIONS_SET(field, value, signal)                                                         \
    do {                                                                                              \
        if (d->field == (value))                                                                      \
            return;                                                                                   \
        d->field = (value);                                                                           \
        emit signal(d->field);                                                                        \
        emit settingsChanged();                                                                       \
    } while (false)

// Without kyApp the object still works: resetOptions finds no store and takes the defaults, and
// the frame range stays at -1 because startup is not connected.
KyRenderOptions::KyRenderOptions(QObject* parent)
    : QObject(parent)
    , d(new (std::nothrow) Private)
{
    // The nothrow allocation gives null on failure, which is reported as a thrown QString; a
    // handler for std::bad_alloc does not catch it.
    if (!d)
        throw QString(QStringLiteral("Out of Memory"));
    setObjectName(QStringLiteral("RenderOptions"));
    // Runs before anyone can have connected to this object, so the signals of the first read reach
    // no one. Users have to fetch the initial values with the getters.
    resetOptions();
    if (kyApp)
        connect(kyApp, &KyApp::starting, this, &KyRenderOptions::startup);
}

// Defaulted here and not in the header because unique_ptr needs the complete Private to delete it.
KyRenderOptions::~KyRenderOptions() = default;

void KyRenderOptions::setStoresFilenames(bool onOff)
{
    // Affects later calls of the file-name setters only; names already held are not written when
    // this is turned on.
    d->storesFilenames = onOff;
}

bool KyRenderOptions::storesFilenames() const
{
    return d->storesFilenames;
}

void KyRenderOptions::setRenderImgToId(RenderImgTarget target)
{
    // The macro returns from the whole setter when the value is unchanged, so a statement placed
    // after it would be skipped in that case.
    KY_OPTIONS_SET(renderImgToId, target, renderImgTargetChanged);
}

void KyRenderOptions::setRenderMovToId(RenderMovTarget target)
{
    KY_OPTIONS_SET(renderMovToId, target, renderMovTargetChanged);
}

void KyRenderOptions::writeFilename(const char* key, const QString& filename)
{
    // This test keeps an edited copy from touching the store. Reading has no such test, so a copy
    // can still ask for the stored names.
    if (!d->storesFilenames)
        return;
    if (KyAppSettingsMgr* store = kyRenderSettingsStore()) {
        // pushPath and popPath must stay paired, since the path belongs to the shared store and a
        // leftover level would shift the keys of whoever uses it next.
        store->pushPath(QLatin1String(kyRenderOptionsGroup));
        store->setStringValue(QLatin1String(key), filename);
        store->popPath();
    }
}

QString KyRenderOptions::readFilename(const char* key) const
{
    KyAppSettingsMgr* store = kyRenderSettingsStore();
    if (!store)
        return QString();
    store->pushPath(QLatin1String(kyRenderOptionsGroup));
    const QString filename = store->getStringValue(QLatin1String(key), QString());
    store->popPath();
    return filename;
}

// The store gets the name whether or not this object already held it, so that what the manager's
// options hold and what the next start finds agree.
void KyRenderOptions::setRenderImgFilename(const QString& filename)
{
    // Has to come before the macro, which leaves the function when the name is the one already
    // held.
    writeFilename("RenderFileName", filename);
    KY_OPTIONS_SET(renderImgFilename, filename, renderImgFilenameChanged);
}

void KyRenderOptions::setRenderMovFilename(const QString& filename)
{
    writeFilename("RenderMovFileName", filename);
    KY_OPTIONS_SET(renderMovFilename, filename, renderMovFilenameChanged);
}

void KyRenderOptions::setRenderSerFilename(const QString& filename)
{
    writeFilename("RenderSerFileName", filename);
    KY_OPTIONS_SET(renderSerFilename, filename, renderSerFilenameChanged);
}

void KyRenderOptions::setRenderViewport(bool onOff)
{
    KY_OPTIONS_SET(renderViewport, onOff, renderViewportChanged);
}

void KyRenderOptions::setAspectConstrain(bool onOff)
{
    // The flag is only stored and reported here; neither setImageSize nor setAspectRatio consults
    // it, so keeping the proportions is up to the code that calls them.
    KY_OPTIONS_SET(aspectConstrain, onOff, aspectConstrainChanged);
}

void KyRenderOptions::setImageSize(const QSize& size)
{
    // Width and height are compared and stored as a pair, so a change of both gives one
    // imageSizeChanged and one settingsChanged.
    if (size.width() == d->imageWidth && size.height() == d->imageHeight)
        return;
    d->imageWidth = size.width();
    d->imageHeight = size.height();
    emit imageSizeChanged(size);
    emit settingsChanged();
}

void KyRenderOptions::setRenderType(RenderType type)
{
    KY_OPTIONS_SET(renderType, type, renderTypeChanged);
}

void KyRenderOptions::setRenderStyle(RenderStyle style)
{
    KY_OPTIONS_SET(renderStyle, style, renderStyleChanged);
}

void KyRenderOptions::setRayTraceDepth(int depth)
{
    KY_OPTIONS_SET(rayTraceDepth, depth, rayTraceDepthChanged);
}

void KyRenderOptions::setOpenGLPasses(int passes)
{
    KY_OPTIONS_SET(openGLPasses, passes, openGLPassesChanged);
}

void KyRenderOptions::setUseGLSL(bool onOff)
{
    KY_OPTIONS_SET(useGLSL, onOff, useGLSLChanged);
}

// Stores both counts before signalling, so a slot that reads them back sees the new pair. Going
// from 4, 4 to 8, 4 sends xPixelSamplesChanged(8) and one settingsChanged, where two separate
// setters could send settingsChanged twice.
void KyRenderOptions::setPixelSamples(int x, int y)
{
    const bool xChanged = x != d->xPixelSamples;
    const bool yChanged = y != d->yPixelSamples;
    d->xPixelSamples = x;
    d->yPixelSamples = y;
    if (xChanged)
        emit xPixelSamplesChanged(x);
    if (yChanged)
        emit yPixelSamplesChanged(y);
    if (xChanged || yChanged)
        emit settingsChanged();
}

void KyRenderOptions::setXPixelSamples(int samples)
{
    KY_OPTIONS_SET(xPixelSamples, samples, xPixelSamplesChanged);
}

void KyRenderOptions::setYPixelSamples(int samples)
{
    KY_OPTIONS_SET(yPixelSamples, samples, yPixelSamplesChanged);
}

void KyRenderOptions::setShadowSamples(int samples)
{
    KY_OPTIONS_SET(shadowSamples, samples, shadowSamplesChanged);
}

void KyRenderOptions::setShadingRate(double rate)
{
    // Narrowed before the comparison: 0.2 becomes 0.2f and equals the default, whereas comparing
    // the double with the float would report a change on every call.
    KY_OPTIONS_SET(shadingRate, float(rate), shadingRateChanged);
}

void KyRenderOptions::setDoubleSided(bool onOff)
{
    KY_OPTIONS_SET(doubleSided, onOff, doubleSidedChanged);
}

void KyRenderOptions::setGain(double gain)
{
    KY_OPTIONS_SET(gain, float(gain), gainChanged);
}

void KyRenderOptions::setGamma(double gamma)
{
    KY_OPTIONS_SET(gamma, float(gamma), gammaChanged);
}

void KyRenderOptions::setPixelFilter(PixelFilter filter)
{
    KY_OPTIONS_SET(pixelFilter, filter, pixelFilterChanged);
}

void KyRenderOptions::setXFilterWidth(double width)
{
    KY_OPTIONS_SET(xFilterWidth, float(width), xFilterWidthChanged);
}

void KyRenderOptions::setYFilterWidth(double width)
{
    KY_OPTIONS_SET(yFilterWidth, float(width), yFilterWidthChanged);
}

void KyRenderOptions::setRenderCurrentFrame(bool onOff)
{
    KY_OPTIONS_SET(renderCurrentFrame, onOff, renderCurrentFrameChanged);
}

void KyRenderOptions::setUseMotionBlur(bool onOff)
{
    KY_OPTIONS_SET(useMotionBlur, onOff, useMotionBlurChanged);
}

void KyRenderOptions::setMotionBlurPct(int percent)
{
    KY_OPTIONS_SET(motionBlurPct, percent, motionBlurPctChanged);
}

void KyRenderOptions::setMotionBlurOffset(double offset)
{
    KY_OPTIONS_SET(motionBlurOffset, float(offset), motionBlurOffsetChanged);
}

// Without a scene the values are taken as given, even an end before the start. The comparison uses
// the clamped values, so a request that clamps to what is already held signals nothing.
void KyRenderOptions::setRange(KyTime start, KyTime end)
{
    if (kyScene) {
        const KyTimeRange range = kyScene->getAnimRange();
        // std::clamp requires its lower bound not to exceed the upper one, and the max calls
        // guarantee that even if the range ends before it starts; both times then become
        // range.start.
        start = std::clamp(start, range.start, std::max(range.start, range.end));
        // Uses the start just clamped as the lower bound, so the end cannot precede it. In an
        // animation range of 0 to 100, a start of 70 with an end of 50 gives 70 and 70.
        end = std::clamp(end, start, std::max(start, range.end));
    }
    const bool startChanged = start != d->startTime;
    const bool endChanged = end != d->endTime;
    d->startTime = start;
    d->endTime = end;
    if (startChanged)
        emit startTimeChanged(start);
    if (endChanged)
        emit endTimeChanged(end);
    if (startChanged || endChanged)
        emit settingsChanged();
}

// Raising the start past the held end takes the end along with it.
void KyRenderOptions::setStartTime(KyTime time)
{
    if (time != d->startTime)
        setRange(time, d->endTime);
}

// The start does not give way: with 20 to 50 held inside 0 to 100, asking for an end of 10 gives
// 20.
void KyRenderOptions::setEndTime(KyTime time)
{
    if (time != d->endTime)
        setRange(d->startTime, time);
}

// Compares the two numbers and not their quotient, so going from 4:3 to 8:6 signals although
// getAspect stays the same. Listeners get the pair first and then the quotient.
void KyRenderOptions::setAspectRatio(float width, float height)
{
    if (width == d->aspectWidth && height == d->aspectHeight)
        return;
    d->aspectWidth = width;
    d->aspectHeight = height;
    emit aspectChanged(width, height);
    emit aspectChanged(getAspect());
    emit settingsChanged();
}

KyRenderOptions::RenderImgTarget KyRenderOptions::getRenderImgToId() const
{
    return d->renderImgToId;
}

KyRenderOptions::RenderMovTarget KyRenderOptions::getRenderMovToId() const
{
    return d->renderMovToId;
}

QString KyRenderOptions::getRenderImgFilename() const
{
    return d->renderImgFilename;
}

QString KyRenderOptions::getRenderMovFilename() const
{
    return d->renderMovFilename;
}

QString KyRenderOptions::getRenderSerFilename() const
{
    return d->renderSerFilename;
}

// Needs no storesFilenames and ignores the name held in memory; the result is an empty string when
// there is no store or no entry.
QString KyRenderOptions::getLastRenderImgFilename() const
{
    return readFilename("RenderFileName");
}

QString KyRenderOptions::getLastRenderMovFilename() const
{
    return readFilename("RenderMovFileName");
}

QString KyRenderOptions::getLastRenderSerFilename() const
{
    return readFilename("RenderSerFileName");
}

bool KyRenderOptions::renderViewport() const
{
    return d->renderViewport;
}

bool KyRenderOptions::isAspectConstrained() const
{
    return d->aspectConstrain;
}

double KyRenderOptions::getAspect() const
{
    // Widened before dividing, so 4 by 3 gives the quotient in double precision.
    return double(d->aspectWidth) / double(d->aspectHeight);
}

void KyRenderOptions::getAspectRatio(float& width, float& height) const
{
    width = d->aspectWidth;
    height = d->aspectHeight;
}

QSize KyRenderOptions::getImageSize() const
{
    return QSize(d->imageWidth, d->imageHeight);
}

KyRenderOptions::RenderType KyRenderOptions::renderType() const
{
    return d->renderType;
}

KyRenderOptions::RenderStyle KyRenderOptions::getRenderStyle() const
{
    return d->renderStyle;
}

int KyRenderOptions::rayTraceDepth() const
{
    return d->rayTraceDepth;
}

int KyRenderOptions::openGLPasses() const
{
    return d->openGLPasses;
}

bool KyRenderOptions::useGLSL() const
{
    return d->useGLSL;
}

bool KyRenderOptions::isCurrentFrameRender() const
{
    return d->renderCurrentFrame;
}

KyTime KyRenderOptions::getStartTime() const
{
    return d->startTime;
}

KyTime KyRenderOptions::getEndTime() const
{
    return d->endTime;
}

bool KyRenderOptions::useMotionBlur() const
{
    return d->useMotionBlur;
}

int KyRenderOptions::getMotionBlurPct() const
{
    return d->motionBlurPct;
}

double KyRenderOptions::getMotionBlurOffset() const
{
    return d->motionBlurOffset;
}

void KyRenderOptions::getPixelSamples(int& x, int& y) const
{
    x = d->xPixelSamples;
    y = d->yPixelSamples;
}

int KyRenderOptions::getXPixelSamples() const
{
    return d->xPixelSamples;
}

int KyRenderOptions::getYPixelSamples() const
{
    return d->yPixelSamples;
}

int KyRenderOptions::getShadowSamples() const
{
    return d->shadowSamples;
}

double KyRenderOptions::getShadingRate() const
{
    // Widening the float shows its binary value: after setShadingRate(0.2) this returns about
    // 0.200000003, so callers should not compare it exactly with the double they passed.
    return d->shadingRate;
}

bool KyRenderOptions::getDoubleSided() const
{
    return d->doubleSided;
}

double KyRenderOptions::getGain() const
{
    return d->gain;
}

double KyRenderOptions::getGamma() const
{
    return d->gamma;
}

KyRenderOptions::PixelFilter KyRenderOptions::getPixelFilter() const
{
    return d->pixelFilter;
}

double KyRenderOptions::getXFilterWidth() const
{
    return d->xFilterWidth;
}

double KyRenderOptions::getYFilterWidth() const
{
    return d->yFilterWidth;
}

int KyRenderOptions::getPixelFilterNumber() const
{
    return int(d->pixelFilter);
}

void KyRenderOptions::setPixelFilterNumber(int filter)
{
    // Goes through the ordinary setter, so a change made through the numeric property signals like
    // any other.
    setPixelFilter(PixelFilter(filter));
}

// A null source or the object itself changes nothing. There is no combined signal at the end:
// settingsChanged is sent by each setter that finds a difference, so its listeners may run many
// times in one copy.
void KyRenderOptions::copyFrom(const KyRenderOptions* other)
{
    if (!other || other == this)
        return;
    const Private& o = *other->d;
    setRayTraceDepth(o.rayTraceDepth);
    setDoubleSided(o.doubleSided);
    setGain(o.gain);
    setGamma(o.gamma);
    setPixelSamples(o.xPixelSamples, o.yPixelSamples);
    setShadowSamples(o.shadowSamples);
    setShadingRate(o.shadingRate);
    setXFilterWidth(o.xFilterWidth);
    setYFilterWidth(o.yFilterWidth);
    // Only names that differ are taken: an unchanged one would be written to the store again,
    // and a copy handed back unchanged must leave the store as it found it.
    if (o.renderImgFilename != d->renderImgFilename)
        setRenderImgFilename(o.renderImgFilename);
    if (o.renderMovFilename != d->renderMovFilename)
        setRenderMovFilename(o.renderMovFilename);
    if (o.renderSerFilename != d->renderSerFilename)
        setRenderSerFilename(o.renderSerFilename);
    setRenderCurrentFrame(o.renderCurrentFrame);
    // The start goes first and may push the old end ahead of it, which the next call corrects.
    // Inside 0 to 100, taking 50 to 80 over 10 to 20 passes through 50 to 50, so endTimeChanged is
    // sent twice.
    setStartTime(o.startTime);
    setEndTime(o.endTime);
    setRenderViewport(o.renderViewport);
    setAspectConstrain(o.aspectConstrain);
    setImageSize(QSize(o.imageWidth, o.imageHeight));
    setAspectRatio(o.aspectWidth, o.aspectHeight);
    setUseMotionBlur(o.useMotionBlur);
    setMotionBlurPct(o.motionBlurPct);
    setMotionBlurOffset(o.motionBlurOffset);
    setOpenGLPasses(o.openGLPasses);
    setUseGLSL(o.useGLSL);
    setPixelFilter(o.pixelFilter);
    setRenderType(o.renderType);
    setRenderStyle(o.renderStyle);
    setRenderImgToId(o.renderImgToId);
    setRenderMovToId(o.renderMovToId);
}

// Writes the held values whether or not they changed. File names, the frame range, the
// current-frame choice and the motion blur offset are left out. Keys must match those in
// resetOptions, or a setting would come back as its default.
void KyRenderOptions::applyChanges()
{
    KyAppSettingsMgr* store = kyRenderSettingsStore();
    if (!store)
        return;
    store->pushPath(QLatin1String(kyRenderOptionsGroup));
    // Enum settings are stored as their numbers, so renumbering an enumerator changes the meaning
    // of settings already saved.
    store->setIntValue(QStringLiteral("RenderType"), d->renderType);
    store->setIntValue(QStringLiteral("RenderStyle"), d->renderStyle);
    store->setIntValue(QStringLiteral("RayDepth"), d->rayTraceDepth);
    store->setIntValue(QStringLiteral("RenderToId"), d->renderImgToId);
    store->setIntValue(QStringLiteral("RenderMovToId"), d->renderMovToId);
    store->setBoolValue(QStringLiteral("RenderViewport"), d->renderViewport);
    store->setBoolValue(QStringLiteral("AspectConstrain"), d->aspectConstrain);
    store->setIntValue(QStringLiteral("ImageWidth"), d->imageWidth);
    store->setIntValue(QStringLiteral("ImageHeight"), d->imageHeight);
    store->setFloatValue(QStringLiteral("AspectWidth"), kyStoredFloat(d->aspectWidth));
    store->setFloatValue(QStringLiteral("AspectHeight"), kyStoredFloat(d->aspectHeight));
    store->setBoolValue(QStringLiteral("MotionBlur"), d->useMotionBlur);
    store->setIntValue(QStringLiteral("MotionBlurAmount"), d->motionBlurPct);
    store->setIntValue(QStringLiteral("OGLPasses"), d->openGLPasses);
    store->setBoolValue(QStringLiteral("UseGLSL"), d->useGLSL);
    store->setBoolValue(QStringLiteral("DoubleSided"), d->doubleSided);
    store->setFloatValue(QStringLiteral("Gain"), kyStoredFloat(d->gain));
    store->setFloatValue(QStringLiteral("Gamma"), kyStoredFloat(d->gamma));
    store->setIntValue(QStringLiteral("XPixelSamples"), d->xPixelSamples);
    store->setIntValue(QStringLiteral("YPixelSamples"), d->yPixelSamples);
    store->setIntValue(QStringLiteral("ShadowSamples"), d->shadowSamples);
    store->setFloatValue(QStringLiteral("ShadingRate"), kyStoredFloat(d->shadingRate));
    store->setIntValue(QStringLiteral("PixelFilter"), d->pixelFilter);
    store->setFloatValue(QStringLiteral("XFilterWidth"), kyStoredFloat(d->xFilterWidth));
    store->setFloatValue(QStringLiteral("YFilterWidth"), kyStoredFloat(d->yFilterWidth));
    store->popPath();
}

// Goes through the setters, so on an object in use only values that differ from the store are
// signalled. The file names are not touched. Defaults repeat the initial values in Private except
// for the image size, which becomes 800 by 600 instead of -1 by -1.
void KyRenderOptions::resetOptions()
{
    KyAppSettingsMgr* store = kyRenderSettingsStore();
    // Without a store every value takes its default.
    const auto readInt = [store](const char* key, int def) {
        return store ? store->getIntValue(QLatin1String(key), def) : def;
    };
    const auto readBool = [store](const char* key, bool def) {
        return store ? store->getBoolValue(QLatin1String(key), def) : def;
    };
    const auto readFloat = [store](const char* key, float def) {
        // A default such as 0.2f is widened here and narrowed again by the setter, which restores
        // exactly the same float.
        return store ? store->getFloatValue(QLatin1String(key), def) : double(def);
    };
    if (store)
        store->pushPath(QLatin1String(kyRenderOptionsGroup));
    setRenderType(RenderType(readInt("RenderType", Software)));
    setRenderStyle(RenderStyle(readInt("RenderStyle", Normal)));
    setRayTraceDepth(readInt("RayDepth", 6));
    setRenderImgToId(RenderImgTarget(readInt("RenderToId", ActiveView)));
    setRenderMovToId(RenderMovTarget(readInt("RenderMovToId", MovieFile)));
    setRenderViewport(readBool("RenderViewport", true));
    setAspectConstrain(readBool("AspectConstrain", true));
    const int width = readInt("ImageWidth", 800);
    // Passed as one size, so listeners do not see the new width beside the old height.
    setImageSize(QSize(width, readInt("ImageHeight", 600)));
    const float aspectWidth = float(readFloat("AspectWidth", 4.0f));
    setAspectRatio(aspectWidth, float(readFloat("AspectHeight", 3.0f)));
    setUseMotionBlur(readBool("MotionBlur", false));
    setMotionBlurPct(readInt("MotionBlurAmount", 100));
    setOpenGLPasses(readInt("OGLPasses", 1));
    setUseGLSL(readBool("UseGLSL", false));
    setDoubleSided(readBool("DoubleSided", true));
    setGain(readFloat("Gain", 1.0f));
    setGamma(readFloat("Gamma", 1.0f));
    const int xSamples = readInt("XPixelSamples", 4);
    setPixelSamples(xSamples, readInt("YPixelSamples", 4));
    setShadowSamples(readInt("ShadowSamples", 16));
    setShadingRate(readFloat("ShadingRate", 0.2f));
    setPixelFilter(PixelFilter(readInt("PixelFilter", SincFilter)));
    setXFilterWidth(readFloat("XFilterWidth", 6.0f));
    setYFilterWidth(readFloat("YFilterWidth", 6.0f));
    if (store)
        store->popPath();
    // These four have no stored value and are assigned directly, without signals. For the times
    // this also avoids setRange, which with a scene present would clamp the -1 into the animation
    // range.
    d->renderCurrentFrame = true;
    d->startTime = -1;
    d->endTime = -1;
    d->motionBlurOffset = 0.0f;
}

void KyRenderOptions::startup()
{
    if (!kyScene)
        return;
    // The unique connection keeps updateRange from running twice per change if the application
    // signals its start again.
    connect(kyScene, &KyScene::playRangeChanged, this, &KyRenderOptions::updateRange, Qt::UniqueConnection);
    // The signal covers later changes only, so the range the scene already has is taken over here.
    updateRange(kyScene->getPlayRange());
}

// Replaces whatever range was set before, including one chosen through the setters. The start must
// come first, as in copyFrom: moving from 0 to 10 to 20 to 30 would otherwise clamp against the
// old start.
void KyRenderOptions::updateRange(const KyTimeRange& range)
{
    setStartTime(range.start);
    setEndTime(range.end);
}
