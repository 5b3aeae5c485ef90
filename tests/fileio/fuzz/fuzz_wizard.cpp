// Fuzz target of the start-up wizard's two files in a content directory's "Tutorials" folder: the
// announced names "CurrentContent.xml" and the tutorial listing "TutorialsDB.xml". The first byte
// of an input chooses the file, the rest is its text. Besides the sanitizers' findings, an input
// fails when a saved announcement does not parse, when a listed tutorial lies outside the folder
// or is not one of its files, or when the listing does not end.
//
// The core without interface runs from a home folder of its own below KY_FUZZ_WORK_DIR. With
// KY_FUZZ_SEED_DIR set, the target first writes seed inputs there.
#include "kystartupcontentmgr.h"
#include "kystartuptutorialcontent.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QString>
#include <QtGui/QPixmap>
#include <QtXml/QDomDocument>

#include "kyfuzzcore.h"

#include <cstdlib>

namespace {

QString& kyFuzzTutorials()
{
    static QString folder;
    return folder;
}

void kyFuzzWriteSeeds(const QString& folder)
{
    QDir().mkpath(folder);
    const struct
    {
        const char* name;
        QByteArray bytes;
    } seeds[] = {
        {"announced.bin", "C<Content>\n <Filename>walk.ks</Filename>\n <Filename>other.ks</Filename>\n</Content>\n"},
        {"misrooted.bin", "C<Tutorials><Filename>walk.ks</Filename></Tutorials>"},
        {"listing.bin", "T<Tutorials>\n <Tutorial><Filename>walk.ks</Filename><Description>Walking</Description></Tutorial>\n"
                        " <Tutorial><Filename>run.ksb</Filename><Description>Running</Description></Tutorial>\n"
                        " <Tutorial><Filename>../walk.ks</Filename><Description>Out</Description></Tutorial>\n"
                        "</Tutorials>\n"},
        {"broken.bin", "T<Tutorials><Tutorial><Filename>walk.ks</Filename><Descr"},
    };
    for (const auto& seed : seeds) {
        QFile f(folder + QLatin1Char('/') + QLatin1String(seed.name));
        if (f.open(QIODevice::WriteOnly))
            f.write(seed.bytes);
    }
}

bool kyFuzzWrite(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    QString home;
    kyFuzzStartCore(argc, argv, "wizard", &home);
    kyFuzzStart(kyFuzzWriteSeeds, QStringLiteral("xml"));
    kyFuzzTutorials() = home + QStringLiteral("/content/Tutorials");
    QDir().mkpath(kyFuzzTutorials());
    for (const char* name : {"walk.ks", "run.ksb", "notes.txt"}) {
        if (!kyFuzzWrite(kyFuzzTutorials() + QLatin1Char('/') + QLatin1String(name), "App.log('tutorial');\n"))
            std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QString folder = kyFuzzTutorials();
    const QString announced = folder + QStringLiteral("/CurrentContent.xml");
    const QString listing = folder + QStringLiteral("/TutorialsDB.xml");
    const QByteArray text(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const bool announcement = (data[0] & 1) == 1;
    QFile::remove(announced);
    QFile::remove(listing);
    if (!kyFuzzWrite(announcement ? announced : listing, text))
        std::abort();

    KyStartupContentMgr content;
    content.checkForNewContent();
    if (content.saveCurrentContent() && QFile::exists(announced)) {
        QFile saved(announced);
        QDomDocument document;
        if (!saved.open(QIODevice::ReadOnly))
            std::abort();
        const QByteArray bytes = saved.readAll();
        // What the wizard wrote it must read back; an input it kept untouched may stay broken.
        if (bytes != text && !document.setContent(bytes))
            std::abort();
    }

    KyStartupTutorialContent tutorials;
    if (tutorials.loadTutorialList()) {
        QString path, description;
        QPixmap icon;
        int entries = 0;
        while (tutorials.nextTutorial(&path, &icon, &description)) {
            const QFileInfo file(path);
            if (file.absolutePath() != QFileInfo(folder).absoluteFilePath() || !file.isFile())
                std::abort();
            if (++entries > int(size))
                std::abort();
        }
    }
    return 0;
}
