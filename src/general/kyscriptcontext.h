#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <memory>

Q_MOC_INCLUDE("base/kyauthor.h")
Q_MOC_INCLUDE("general/kyscriptdesktop.h")

class KyAuthor;
class KyScript;
class KyScriptDesktop;

// The object a script runs against: its slots, properties and children are reached by bare name
// from the script's code, so a subclass hands a script the values it works on. What a script
// opens through it (undo holds, busy cursors, progresses) only it can close, and whatever is left
// open is closed when the context goes.
class KYCORE_EXPORT KyScriptContext : public QObject
{
    Q_OBJECT
public:
    explicit KyScriptContext(QObject* parent = nullptr);
    // The context of script, which reports on it.
    explicit KyScriptContext(KyScript* script);
    ~KyScriptContext() override;

    void setScript(KyScript* script);
    KyScript* getScript() const;
    // The arguments of the run under way.
    void setArguments(const QStringList& arguments);

public slots:
    void beginUndo();
    void cancelUndo();
    void acceptUndo(const QString& caption);
    void setBusyCursor();
    void clearBusyCursor();
    void startProgress(const QString& info, int totalSteps = 0, bool isCancellable = false,
                       bool showTimeElapsed = false);
    void stepProgress(int numSteps = 1);
    void updateProgress(int position);
    void finishProgress();
    // False unless this context started the progress.
    bool progressIsCancelled() const;
    bool progressIsActive() const;
    QString getScriptFileName() const;
    KyAuthor* getScriptAuthor() const;
    // The script's version as "a.b.c.d", or the application's short version without one.
    QString getScriptVersionString() const;
    QString getScriptType() const;
    bool pointersAreEqual(const QObject* ptr1, const QObject* ptr2) const;
    // The keys held when the context was made.
    bool shiftPressed() const;
    bool ctrlPressed() const;
    KyScriptDesktop* getDesktop() const;
    // The message of an error code; a negative number from a script is taken as the unsigned code.
    QString getErrorMessage(int code) const;
    void processEvents();
    // Keeps an object alive until the core library unloads.
    void makePersistent(QObject* object);
    QVariant getArguments() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
