#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>
#include <QtCore/QString>

class KyContentFile;
class KyMenu;

// Turns a scene or a script of the library into an entry of the "&Scripts" menu that loads or runs
// it with one click. One of it lives with the core library.
class KYCORE_EXPORT KyCustomActionLibraryPaneExtension : public QObject
{
    Q_OBJECT
public:
    KyCustomActionLibraryPaneExtension();
    ~KyCustomActionLibraryPaneExtension() override;

    static KyCustomActionLibraryPaneExtension* instance();
    // The script a custom action for the scene file runs: merges it, or with Shift held asks to
    // save and opens it as a new scene.
    static QString sceneScript(const QString& path);
    QString getFilePath() const;

public slots:
    void contentContext(KyMenu* menu, KyContentFile* file);

private slots:
    void createCustomAction();

private:
    QString m_filePath;
};
