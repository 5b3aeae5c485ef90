#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// Every test process runs from a temporary home folder of its own (KyFreshHome makes it): the test
// program is put into it (the application takes the program's folder as its home), and the
// settings location, the user's home and the runtime folder all point inside it. Nothing a test does reaches the real
// settings or home folder, and test cases can run in parallel.
class KyTestHome
{
public:
    // Called first by main(). Unless this process already runs inside a test home, it lays out a
    // fresh one, runs a copy of the test program from it with the same arguments, removes the home
    // again (it is kept, and its path printed, when the run failed) and returns true with the
    // child's exit status. Returns false when the caller is to run the tests itself.
    static bool runInFreshHome(int argc, char** argv, int* status);

    // The home folder of this process (the folder of the running test program).
    static QString path();
    // XDG_CONFIG_HOME of this process; the settings store lives in its "KAV/Studio.ini".
    static QString configPath();
    static QString settingsFile();

    // The build tree's home folder (KavStudio, the core library, shipped scripts and resources).
    static QString buildHome();
    static QString sourceDir();
    static QString binaryDir();

    // Makes the folders an installation has below root.
    static void makeLayout(const QString& root);
    // Puts into root's "temp" and "temp/render" the files that a KAV Studio running on that
    // installation keeps there ("d1", "render/r"); returns their paths.
    static QStringList writeRunningProgramTemp(const QString& root);
    // A fresh home folder below this process's home, laid out, with a copy of the KavStudio program
    // and of the shipped scripts; for tests that start the program.
    static QString makeProgramHome(const QString& name);

    static QByteArray readFile(const QString& path);
    static bool writeFile(const QString& path, const QByteArray& contents);
    // Copies (hard-links where possible) a file, keeping its permissions.
    static bool copyFile(const QString& from, const QString& to);
    // Takes away this process's right to write into folder, also when it runs as root: the folder
    // loses its write bits and the process, for the rest of its life, the capability that
    // overrides them. True when a probe file can no longer be made there.
    static bool denyWrites(const QString& folder);

    static const QStringList& layoutFolders();
};
