/*
 * Shows what the OpenGL driver reports as an HTML page in a text browser. The constructor runs the
 * two static steps once: currentFeatures gathers the values into a Features record, and reportText
 * turns such a record into HTML. The small helpers above them read single driver values and build
 * table rows. Each row label links to an anchor further down the page, so the anchor names in the
 * rows and in the explanations must agree.
 */
#include "interface/kyabouthardwaredlg.h"

#include "base/kyapp.h"
#include "interface/kyhelpmgr.h"
#include "opengl/kyopengl.h"
#include "opengl/kypbuffer.h"

#include <QtGui/QOpenGLFunctions>
#include <QtGui/QPalette>
#include <QtWidgets/QTextBrowser>

#include <new>

namespace {

// Fixed when the library loads, before any translation can be installed: the verdicts read the
// same in every language.
const QString kySupportedText = QStringLiteral("<font color=\"#008000\">%1</font>").arg(QStringLiteral("Supported"));
const QString kyUnsupportedText =
    QStringLiteral("<font color=\"#a00000\">%1</font>").arg(QStringLiteral("Not Supported"));

// Returns a reference to one of the two strings above, which live as long as the library does.
const QString& kyVerdict(bool supported)
{
    return supported ? kySupportedText : kyUnsupportedText;
}

QString kyGLString(QOpenGLFunctions* gl, unsigned name)
{
    // glGetString gives null when it fails, and that becomes a null QString instead of being read
    // as text.
    const GLubyte* text = gl->glGetString(name);
    return text ? QString::fromLatin1(reinterpret_cast<const char*>(text)) : QString();
}

int kyGLInteger(QOpenGLFunctions* gl, unsigned name)
{
    // A failed query leaves the variable untouched, so an unknown limit is reported as 0.
    GLint value = 0;
    gl->glGetIntegerv(name, &value);
    // A limit the context does not know leaves an error behind that the next check would blame
    // on its own call.
    while (gl->glGetError() != GL_NO_ERROR) {
    }
    return value;
}

// Rows differ in the order of their closing tags and in their line breaks, so the caller passes
// both pieces. The cell is built as label, closing, value, end. The five texts are filled in
// together, so a marker such as %2 inside a label or value is not replaced in turn.
QString kyFeatureRow(const QString& anchor, const QString& label, const char* closing, const QString& value,
                     const char* end)
{
    return QStringLiteral("<tr><td><a href=\"#%1\"><font color=\"#0000a0\">%2%3%4%5")
        .arg(anchor, label, QLatin1String(closing), value, QLatin1String(end));
}

} // namespace

KyAboutHardwareDlg::KyAboutHardwareDlg(QWidget* parent)
    : KyBasicDialog(parent, "AboutHardware")
{
    KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr;
    setWindowTitle(tr("Current Hardware Features"));
    setAcceptButtonText(tr("Ok"));
    enableCancelButton(false);

    // With nothrow a failed allocation gives null, which is reported as a thrown QString. Since
    // this happens in the constructor, no dialog exists afterwards and its destructor does not
    // run.
    m_browser = new (std::nothrow) QTextBrowser(this);
    if (!m_browser)
        throw QStringLiteral("Out of Memory");
    m_browser->setObjectName(QStringLiteral("HardwareBrowser"));
    // The report uses fixed dark blue, green and red text, which needs a light page. White and
    // black are therefore set here instead of following the theme of the desktop, where a dark
    // background would make the labels hard to read.
    QPalette palette = m_browser->palette();
    palette.setColor(QPalette::Base, QColor(255, 255, 255));
    palette.setColor(QPalette::Window, QColor(255, 255, 255));
    palette.setColor(QPalette::Text, QColor(0, 0, 0));
    palette.setColor(QPalette::WindowText, QColor(0, 0, 0));
    m_browser->setPalette(palette);
    m_browser->setHtml(reportText(currentFeatures()));
    addWidget(m_browser, 100);

    // Comes after the browser has been added so that the hint includes it. The larger value counts
    // in each direction: a hint of 300 x 600 gives 450 x 600.
    setFixedSize(minimumSizeHint().expandedTo(QSize(450, 520)));
    if (help)
        help->setOnlineHelp(m_browser);
}

KyAboutHardwareDlg::~KyAboutHardwareDlg() = default;

KyAboutHardwareDlg::Features KyAboutHardwareDlg::currentFeatures()
{
    // Each field starts at its default and is overwritten only where a source answers. Without
    // kyOGL the version number stays 0 and the features taken from it stay false.
    Features f;
    if (kyOGL) {
        f.versionNumber = float(kyOGL->getOpenGLVersion());
        f.multiTexture = kyOGL->isOGLExtensionSupported(QStringLiteral("GL_ARB_multitexture"));
        f.shadow = kyOGL->isShadowingSupported();
        f.shadingLanguage = kyOGL->isOGLShaderLanguageSupported();
        // There may be no pixel buffer object; support then stays false and the size 0 x 0.
        if (const KyPBuffer* buffer = kyOGL->getPBuffer()) {
            f.pixelBufferSupported = buffer->isSupported();
            f.pixelBufferWidth = buffer->getWidth();
            f.pixelBufferHeight = buffer->getHeight();
        }
    }
    // A static query that needs no kyOGL object, so it stands outside the test above.
    f.pixelBufferEnabled = KyPBuffer::isEnabled();
    // The function writes through a reference to the local f, so it must run before withContext
    // returns. If it is not run, the strings stay null and the three limits 0.
    KyOpenGL::withContext([&f](QOpenGLFunctions* gl) {
        f.version = kyGLString(gl, GL_VERSION);
        f.vendor = kyGLString(gl, GL_VENDOR);
        f.renderer = kyGLString(gl, GL_RENDERER);
        // This limit and the next belong to the fixed-function pipeline. A core profile context
        // rejects both queries, and the report then shows 0 for them.
        f.maxLights = kyGLInteger(gl, 0x0D31);       // GL_MAX_LIGHTS
        f.maxTextureUnits = kyGLInteger(gl, 0x84E2); // GL_MAX_TEXTURE_UNITS_ARB
        f.maxTextureSize = kyGLInteger(gl, GL_MAX_TEXTURE_SIZE);
    });
    return f;
}

// Takes its values from the record alone, so it can also be given one filled by hand. The labels
// go through tr, with the one exception marked below, so the text follows the language in use at
// the time of the call.
QString KyAboutHardwareDlg::reportText(const Features& f)
{
    QString text = QStringLiteral("<table>");
    // Driver strings are foreign text and are escaped before they enter the page: a renderer
    // called A<B> appears as written instead of being taken for a tag.
    const auto textRow = [&text](const QString& label, const QString& value) {
        text += QStringLiteral("<tr><td><b>%1</b></td><td> <font color=\"#008000\">%2</font></td></tr><br>")
                    .arg(label, value.toHtmlEscaped());
    };
    textRow(tr("Current OpenGL Version:"), f.version);
    textRow(tr("OpenGL Provider:"), f.vendor);
    textRow(tr("Hardware:"), f.renderer);
    text += QStringLiteral("<tr><td><b>%1</b></td></tr>").arg(tr("Features: "));

    const QString green = QStringLiteral("<font color=\"#008000\">");
    text += QStringLiteral("<tr><td><p><a href=\"#multitex\"><font color=\"#0000a0\">%1</font></a></p></td><td>%2<br></td></tr>")
                .arg(tr("MultiTexturing"), kyVerdict(f.multiTexture));
    text += kyFeatureRow(QStringLiteral("shadow"), tr("Shadow Map"), "</font></a></td><td>", kyVerdict(f.shadow),
                         "<br></td></tr>");
    // Features has no field for this verdict; it is derived here from the version number alone, so
    // it depends on versionNumber and not on the version string shown at the top.
    text += kyFeatureRow(QStringLiteral("antialias"), tr("Hardware Antialiasing"), "</font></a></td><td>",
                         kyVerdict(KyOpenGL::isMultisampleVersion(f.versionNumber)), "<br></td></tr>");
    text += kyFeatureRow(QStringLiteral("shading"), tr("OpenGL Shading Language"), "</a></font></td><td>",
                         kyVerdict(f.shadingLanguage), "<br></td></tr>");
    text += kyFeatureRow(QStringLiteral("pbuffers"), tr("Pixel Buffer"), "</a></font></td><td>",
                         kyVerdict(f.pixelBufferSupported), "<br><br></td></tr>");
    // Enabled and supported are separate facts. A size such as 1024 x 512 appears whenever buffers
    // are enabled, and 0 x 0 if they are enabled but no buffer object was found.
    const QString size = f.pixelBufferEnabled
                             ? QStringLiteral("%1 x %2").arg(f.pixelBufferWidth).arg(f.pixelBufferHeight)
                             : tr("Not Enabled");
    // Shares its anchor with the row above, so both labels lead to the same explanation.
    text += kyFeatureRow(QStringLiteral("pbuffers"), tr("Pixel Buffer Size"), "</a></font></td><td>", green + size,
                         "<br><br></td></tr>");
    text += kyFeatureRow(QStringLiteral("maxlights"), tr("Maximum Number of Lights"), "</a></font></td><td>",
                         green + QString::number(f.maxLights), "</font><br></td></tr>");
    // The one label that is never translated.
    text += kyFeatureRow(QStringLiteral("maxtexunits"), QStringLiteral("Number of Texture Units"),
                         "</a></font></td><td>", green + QString::number(f.maxTextureUnits), "</font><br></td></tr>");
    // The marker occurs twice and a single arg call fills both places: 4096 gives 4096 x 4096.
    text += kyFeatureRow(QStringLiteral("maxtexsize"), tr("Maximum Texture Size"), "</a></font></td><td>",
                         green + QStringLiteral("%1 x %1").arg(f.maxTextureSize), "</font><br></td></tr>");
    text += QStringLiteral("</table>");

    // QT_TR_NOOP marks the literals for the translation tools but leaves them as plain pointers;
    // the lookup happens in the loop below. A literal without the mark would not be collected, and
    // one whose wording changes no longer matches its existing translations.
    const struct
    {
        // Must equal the anchor passed for a row above, without the leading #, or the link of that
        // row leads nowhere.
        const char* anchor;
        const char* heading;
        const char* text;
    } explanations[] = {
        {"multitex", QT_TR_NOOP("MultiTexturing Support:"),
         QT_TR_NOOP("MultiTexturing support is necessary for KAV Studio to display objects that have more than one "
                    "image map applied in the 3D view. For example, if a material has a texture map applied and a "
                    "transparency map applied, multitexturing is required to display the material correctly - if it "
                    "is not available only one of the maps will be applied.")},
        {"shadow", QT_TR_NOOP("Shadow Map Support:"),
         QT_TR_NOOP("Shadow Map support is necessary for rendering and applying shadow maps in hardware renders. If "
                    "this feature is not supported on your hardware, no shadows will be rendered in the hardware "
                    "render.")},
        {"antialias", QT_TR_NOOP("Hardware Antialiasing support:"),
         QT_TR_NOOP("Hardware Antialiasing - also called MultiSampling - performs antialising on the graphics card. "
                    "If enabled, both the interactive viewports and hardware renders will be antialiased by the "
                    "hardware.")},
        {"shading", QT_TR_NOOP("OpenGL Shading Language (GLSL) support:"),
         QT_TR_NOOP("GLSL support is necessary for view and render styles that use OpenGL shaders. For example, the "
                    "Cartoon display style, and the Default material harware render shader. These features will not "
                    "be available if your hardware does not support GLSL.")},
        {"pbuffers", QT_TR_NOOP("Pixel Buffer support:"),
         QT_TR_NOOP("Pixel Buffer support allows off screen rendering to a buffer up to the maximum texture size on "
                    "the video card. KAV Studio uses this feature for improved shadows in hardware renders, "
                    "generating large hardware renders, etc. If your hardware supports this feature you will see "
                    "improved performance in these areas.")},
        {"maxlights", QT_TR_NOOP("Maximum Number of Lights:"),
         QT_TR_NOOP("This number is the maximum number of lights that can be active in the OpenGL view at a given "
                    "time. If you add more than this number of lights to the scene, they will not contribute to the "
                    "lighting in the interactive view. They will however contribute to lighting in rendered "
                    "images.")},
        {"maxtexunits", QT_TR_NOOP("Number of Texture Units:"),
         QT_TR_NOOP("The maximum number of texture units that can be active on the card. This is the maximum number "
                    "of images that can be used when drawing a single material. For example, a texture map would "
                    "require a unit, a transparency map would require a unit, a shadow map would require a unit, and "
                    "a bump map would require a unit - totalling 4 texture units - if your card supports less than "
                    "this number, than some of these maps will not be applied in the interactive view, or hardware "
                    "renders.")},
        {"maxtexsize", QT_TR_NOOP("Maximum Texture Size:"),
         QT_TR_NOOP("This is the maximum size for texture images stored on the card. Maps that are larger than this "
                    "must be resampled down to be applied in the interactive view and hardware renders. A larger "
                    "number means that texture, transparency, and shadow detail will be better in the interactive "
                    "view and hardware renders.")},
    };
    // Headings and texts enter the page unescaped, so a < in a translation would be read as
    // markup. The order of the table is the order on the page.
    for (const auto& e : explanations)
        text += QStringLiteral("<br><br><a name=\"%1\"></a><b><u>%2</b></u><br>%3")
                    .arg(QLatin1String(e.anchor), tr(e.heading), tr(e.text));
    return text;
}
