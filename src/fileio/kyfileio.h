#pragma once

#include "base/kybase.h"
#include "base/kycoreexport.h"
#include "base/kyfileiosettings.h"

#include <QtCore/QString>

#include <memory>

class KyFileIOFrame;
struct KyFileIOThrown;

// Common base of every importer, exporter and save filter: the options protocol (defaults from
// the subclass, values remembered in the settings store, an optional options page in a modal
// dialog), error reporting for one file operation, the file-name helpers the whole system uses,
// and the dialogue that asks the user to locate a missing file.
class KYCORE_EXPORT KyFileIO : public KyBase
{
    Q_OBJECT
public:
    explicit KyFileIO(QObject* parent = nullptr);
    ~KyFileIO() override;

    // The options page, made anew for each call, or null when the class has no options.
    virtual KyFileIOFrame* getOptionsFrame() const;

public slots:
    // The subclass's option set: only these keys are ever read from or written to the store.
    virtual void getDefaultOptions(KyFileIOSettings& options) const = 0;
    // For scripts, into a settings object (KyFileIOSettings) they made.
    void getDefaultOptions(const QVariant& options) const;
    // The saved options, and with the interface the options dialog; false when it was cancelled.
    virtual bool getOptions(KyFileIOSettings& options, bool useInterface) const;
    // For scripts, as getDefaultOptions; false for anything but a settings object.
    bool getOptions(const QVariant& options, bool useInterface) const;
    // Whether the options dialog is shown for this class ("FileIODialog/<class>").
    bool showOptions() const;

protected:
    virtual void startIO();
    virtual void finishIO();
    // A subclass that cannot start writing says why.
    virtual QString getPreIOErrorString();

    // A box for the first error of an operation, a summary at its end, every text in the status
    // line and the log.
    void error(const QString& message);
    // The same with a line of detail under the message in the box only, where the status line
    // and the log say it their own way.
    void error(const QString& message, const QString& detail);
    void info(const QString& message);
    // Shows getPreIOErrorString() in a warning box when it is not empty; true then, and nothing
    // may be written.
    bool refusedBeforeWriting();
    // What a read or write threw: errorText in the error box and, for a thrown text and a
    // logPrefix that is not null, logPrefix followed by it in the log; anything else gives
    // unknownText.
    void reportThrown(const KyFileIOThrown& thrown, const QString& errorText,
                      const QString& logPrefix, const QString& unknownText);
    // The closing status line of a file procedure: okText after success, else failText and a log
    // line of a tab and the code's message.
    void reportResult(unsigned int result, const QString& okText, const QString& failText);
    void getSavedOptions(KyFileIOSettings& options) const;
    void saveOptions(const KyFileIOSettings& options) const;

public:
    // Asks the user for a missing file, first in the folders chosen before; false when the user
    // skips, stops asking or no dialog can be shown.
    static bool userFindFile(const QString& fileName, QString& foundPath);
    static void resetUserFindFile();
    // Whether the folder exists; with create, makes the whole missing chain, parent first.
    static bool pathExists(const QString& path, bool create);

    // Both "/" and "\" separate folders.
    static QString getFileExtension(const QString& name);
    static QString getFilePath(const QString& name);
    // The file name without its folder.
    static QString getShortFileName(const QString& path);
    static QString getBaseFileName(const QString& name);
    static QString changeFileExtension(const QString& name, const QString& extension);
    // A name made safe as one component of a file name: the characters that file names cannot
    // hold and the control characters become "{XX}" escapes, and "." and ".." are escaped whole.
    // The result takes at most 200 bytes of UTF-8, leaving room for what is added to it within
    // the file system's 255: a longer one keeps its beginning and ends in "~" and eight digits
    // of a digest of the whole name.
    static QString fixName(const QString& name);
    // A name as a text format writes it, so that it stays one token of its statement: every
    // control character and line separator becomes "_", and with oneWord (where the format reads
    // the name as one word) every blank and brace too.
    static QString tokenName(const QString& name, bool oneWord);

    // Whether path lies below folder once "." and ".." are resolved; with canonical, symbolic
    // links are followed as far as the path exists.
    static bool isInsideFolder(const QString& path, const QString& folder, bool canonical = false);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
