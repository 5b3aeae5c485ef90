#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QMainWindow>

#include <memory>

Q_MOC_INCLUDE("actions/kyactionmgr.h")
Q_MOC_INCLUDE("interface/kypanemgr.h")
Q_MOC_INCLUDE("opengl/kyviewportmgr.h")

class KyActionMgr;
class KyAppSettingsMgr;
class KyPaneMgr;
class KyFileFilter;
class QImage;
class KyScript;
class KyViewportMgr;

// The application's main window (the scripts' MainWindow): the viewports in the middle and the
// status bar below. Only the application object makes it, once, and it lives until the process
// ends.
class KYCORE_EXPORT KyMainWindow : public QMainWindow
{
    Q_OBJECT
    friend class KyApp;

public:
    ~KyMainWindow() override;

    // Builds the interface and restores it from the settings.
    int startup(KyAppSettingsMgr* settings);

    // The open (or save) file dialog with one line per filter, the default filter preselected.
    // True when a file was chosen: fileName then holds it with "/" separators, in a save dialog
    // with the first extension of the chosen filter; *selectedFilter gets that filter's index.
    bool doFileDialog(bool open, const QString& caption, const QString& startWith,
                      const KyFileFilter& filter, QString& fileName, int* selectedFilter = nullptr,
                      QWidget* parent = nullptr);
    // The image open (or save) dialog with the image manager's file types, starting in startFolder
    // or, when that is empty, in the manager's open (or save) folder. True when a file was chosen,
    // its path then in path. Works without a main window too (a core without interface).
    static bool doImageDialog(bool open, QString& path, QWidget* parent = nullptr,
                              const QString& startFolder = QString());
    // Asks for a name, keeps its folder as the image save folder and saves; true when saved.
    bool doImageSaveAs(const QImage& image, QWidget* parent = nullptr);
    // The movie save dialog with the video exporters' formats, starting in the movie folder when
    // no start folder is given. True when a file was chosen, then in path.
    bool doVideoClipSaveDialog(QString& path, QWidget* parent = nullptr, const QString& startFolder = QString());

public slots:
    KyActionMgr* getActionMgr() const;
    KyPaneMgr* getPaneMgr() const;

    // The file commands; each is true when the user saw it through. parent is the parent of
    // their dialogs (the window when none).
    // Yes saves first, No goes on, Cancel stops.
    bool askSaveChanges();
    bool doNewFile();
    bool doFileOpen(QWidget* parent = nullptr);
    bool doFileMerge(QWidget* parent = nullptr);
    bool doFileSave(QWidget* parent = nullptr);
    bool doFileSaveAs(QWidget* parent = nullptr, const QString& startFolder = QString());
    bool doFileImport(QWidget* parent = nullptr);
    bool doFileExport(QWidget* parent = nullptr);

    // Asks before an existing file is overwritten; true to go on (also when there is no such file).
    bool checkExistingFile(const QString& fileName);
    // Shows text in the status bar for that long (0 or less: until replaced).
    void displayPrompt(const QString& text, int milliseconds);
    KyViewportMgr* getViewportMgr() const;
    void setGeometry(int x, int y, int width, int height);
    void updateCaption(const QString& filename = QString());

signals:
    void started();

private slots:
    void saveState(KyScript& script);

private:
    static bool runFileDialog(bool open, const QString& caption, const QString& startWith,
                              const KyFileFilter& filter, QString& fileName, int* selectedFilter, QWidget* parent);

    KyMainWindow(QWidget* parent, bool askChecksOnClose);

    struct Private;
    std::unique_ptr<Private> d;
};
