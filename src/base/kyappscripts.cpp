// The command line, the start-up and run-once scripts and the configuration script written at exit.
#include "base/kyapp.h"

#include "base/kyapp_p.h"
#include "base/kyappsettingsmgr.h"
#include "base/kyfilename.h"
#include "base/kyreplacefile.h"
#include "base/kyscriptownership.h"
#include "base/kytextcodec.h"
#include "general/kyscript.h"



static QString kyAppConfigScriptName()
{
    // The leading slash lets callers append the name directly to a folder path.
    return QStringLiteral("/StartupScript.ks");
}

bool KyApp::parseArguments()
{
    QStringList args = arguments();
    // The native arguments replace Qt's decoded ones only when both lists have the same length;
    // otherwise the indexes would not match up. Index 0, the program itself, is left as it is.
    if (d->nativeArguments.size() == args.size()) {
        for (qsizetype i = 0; i < args.size(); ++i)
            args[i] = KyFileName::fromNative(d->nativeArguments.at(i));
    }
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        // Acts at once, while the arguments are still being read: the settings are cleared and the
        // default script is copied for a later doStartupScript().
        if (arg == QLatin1String("-resetDefaults")) {
            restoreDefaultsInternal(true);
        } else if (arg == QLatin1String("-safe")) {
            d->safeOpenGL = true;
        } else if (arg.startsWith(QLatin1Char('-'))) {
            statusLine(tr("Unknown argument \"%1\" passed to application.").arg(arg));
        } else if (d->openFileName.isEmpty()) {
            // Only the first argument without a dash is kept. Given two file names, the second is
            // ignored without a message.
            d->openFileName = arg;
        }
    }
    return true;
}

void KyApp::setOpenFileName(const QString& filename)
{
    d->openFileName = filename;
}

void KyApp::doStartupScript()
{
    KyScript script(nullptr);
    // A script that can't be loaded is passed over silently; only a syntax error is reported.
    if (script.loadFromFile(d->configFolder + kyAppConfigScriptName())) {
        if (script.checkSyntax()) {
            log(QStringLiteral("Executing startup script..."));
            script.execute();
        } else {
            statusLine(tr("Invalid Syntax found in startup script, script not read."));
        }
    }

    const QDir runOnce(getResourcesPath() + QStringLiteral("/RunOnce"));
    if (!runOnce.exists())
        return;
    // The order is by name without regard to case, so a1.ks runs before B2.ks and that before
    // c3.ks.
    const QStringList scripts = runOnce.entryList({QStringLiteral("*.ks"), QStringLiteral("*.ksb")},
                                                  QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : scripts) {
        if (script.loadFromFile(runOnce.filePath(name)))
            script.execute();
    }
    // Listed again after the scripts have run, and without a name filter: hidden files, scripts
    // that failed to load and files that a script has just put here are removed too. Subfolders
    // stay.
    const QStringList files = runOnce.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : files)
        QFile::remove(runOnce.filePath(name));
}

bool KyApp::writeConfigScript(QString configScriptFilename)
{
    KyScript script(nullptr);
    // The name is passed by value, so an empty one can be replaced here by the script that
    // doStartupScript() reads.
    if (configScriptFilename.isEmpty())
        configScriptFilename = d->configFolder + kyAppConfigScriptName();
    // Script receivers get a wrapper of it; the script stays the caller's to destroy.
    KyScriptOwnership::keep(&script);
    // The receivers add their state to the script during this call, so it has to come before the
    // save. The script lives on the stack, and a receiver must not keep the pointer.
    emit saveStateScript(&script);
    if (script.saveToFile(configScriptFilename, KyScript::TextScriptFile,
                          QStringLiteral("Startup Script")) != 0) {
        log(QStringLiteral("Unable to write startup script file"));
        return false;
    }
    return true;
}

void KyApp::restoreDefaults()
{
    // The settings are cleared first, so that what the default script sets is not wiped again.
    // Unlike the command line option, this runs the default script directly and leaves the one in
    // the configuration folder alone.
    restoreDefaultsInternal(false);
    KyScript script(nullptr);
    if (script.loadFromFile(getScriptsPath() + kyAppConfigScriptName()))
        script.execute();
}

void KyApp::restoreDefaultsInternal(bool copyStartupScript)
{
    // Without settings nothing is done, and the configuration script is not replaced either.
    if (!d->settings)
        return;
    d->settings->removeAllSettings();
    if (copyStartupScript) {
        // The copy replaces the configuration script by rename; a missing default leaves it empty.
        // It is written as UTF-8 like every script the system writes, and reads back as the same
        // text, whatever 8-bit form the shipped default has.
        QFile source(getScriptsPath() + kyAppConfigScriptName());
        const QByteArray contents = source.open(QIODevice::ReadOnly)
            ? KyTextCodec::encode(KyTextCodec::decode(source.readAll()))
            : QByteArray();
        if (!kyReplaceFile(d->configFolder + kyAppConfigScriptName(), contents))
            log(QStringLiteral("Unable to write startup script file"));
    }
    // Has to follow removeAllSettings(), which would otherwise remove this entry as well.
    d->settings->setIntValue(QStringLiteral("CurrentVersion"), int(getVersion()));
    statusLine(tr("All settings cleared."));
}
