#pragma once

#include "base/kycoreexport.h"
#include "base/kyundoitem.h"

#include <QtCore/QObject>
#include <QtCore/QString>

class KyApp;
class KyUndoList;

// The one undo stack of the application (global kyUndoStack, script object "UndoStack"). Changes
// are recorded inside holds: beginHold opens one, each undoable setter pushes an item, and accept
// makes everything since the outermost beginHold one step under a caption, while cancel reverts
// it. While locked nothing is recorded; undo and redo lock it themselves.
class KYCORE_EXPORT KyUndoStack : public QObject
{
    Q_OBJECT
    friend class KyApp;
    friend class KyUndoStackTest;

public slots:
    // Takes the item in every case: one that cannot be added is deleted at once.
    bool push(KyUndoItem* item);
    void beginHold();
    void accept(const QString& caption);
    void cancel();
    bool undo();
    bool redo();
    void clearAll();
    void lock();
    void unlock();

    bool hasItems() const;
    int getNumItems() const;
    int getNumUndoItems() const;
    int getNumRedoItems() const;
    QString getUndoCaption() const;
    QString getRedoCaption() const;
    bool canPushItems() const;
    bool canUndo() const;
    bool canRedo() const;
    bool isInUndoRedo() const;

public:
    // The step being recorded: the items pushed since the outermost open hold began; null outside
    // a hold. Recorders look at its last item to leave out one that would restore nothing more.
    const KyUndoList* getOpenList() const;

signals:
    void undoAvailable(bool available);
    void redoAvailable(bool available);
    void undoCaptionChanged(const QString& caption);
    void redoCaptionChanged(const QString& caption);

private:
    // At least one step is kept whatever maximum is given.
    explicit KyUndoStack(int maximum = 20);
    ~KyUndoStack() override;

    void lowerLock();
    // Undoes the current step or redoes the next one under the lock, moves the current index and
    // announces what changed.
    bool runStep(bool undoing);

    struct Private;
    Private* d;
};

KYCORE_EXPORT extern KyUndoStack* kyUndoStack;
