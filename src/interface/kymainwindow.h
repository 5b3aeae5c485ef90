#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QVariant>
#include <QtGui/QImage>
#include <QtWidgets/QMainWindow>

#include <memory>

Q_MOC_INCLUDE("actions/kyactionmgr.h")
Q_MOC_INCLUDE("interface/kyautohidetabbar.h")
Q_MOC_INCLUDE("interface/kydockarea.h")
Q_MOC_INCLUDE("interface/kypanemgr.h")
Q_MOC_INCLUDE("opengl/kyviewportmgr.h")

class KyActionMgr;
class KyAppSettingsMgr;
class KyAutoHideTabBar;
class KyDockArea;
class KyDockDragWindow;
class KyFileFilter;
class KyPaneMgr;
class KyScript;
class KyShape;
class KyShutDownCheck;
class KyVideoClip;
class KyViewportMgr;

// The application's one top-level window (the scripts' MainWindow): the viewports in the middle
// between four dock areas and four auto-hide tab bars, the menu bar with the pane manager below
// it, and the file commands with their dialogs and questions. Only the application object makes
// it, once; it lives until the process ends.
class KYCORE_EXPORT KyMainWindow : public QMainWindow
{
    Q_OBJECT
    Q_PROPERTY(bool alwaysOnTop READ isAlwaysOnTop WRITE setAlwaysOnTop NOTIFY alwaysOnTopChanged)
    friend class KyApp;

public:
    ~KyMainWindow() override;

    // Builds the interface, sized and centred on the chosen screen and maximised; always 0.
    unsigned int startup(KyAppSettingsMgr* settings);
    // The window owns the check from now on; checks are asked in the order added.
    void addShutDownCheck(KyShutDownCheck* check);
    void setAlwaysOnTop(bool onOff);
    bool isAlwaysOnTop() const;
    // The outline window that dragged dock windows share, made when first needed.
    KyDockDragWindow* getDragWindow();

    // The open (or save) file dialog with one line per filter, the default filter preselected.
    // True when a file was chosen: fileName then holds it with "/" separators, in a save dialog
    // with the first extension of the chosen filter; *selectedFilter gets that filter's index.
    bool doFileDialog(bool open, const QString& caption, const QString& startWith,
                      const KyFileFilter& filter, QString& fileName, int* selectedFilter = nullptr,
                      QWidget* parent = nullptr);
    // The folder dialog: dir is where it starts and, when a folder was chosen, that folder.
    bool doDirectoryDialog(const QString& title, const QString& description, QString& dir,
                           QWidget* parent = nullptr);
    // The image open (or save) dialog with the image manager's file types, starting in startFolder
    // or, when that is empty, in the manager's open (or save) folder. True when a file was chosen,
    // its path then in path. Works without a main window too (a core without interface).
    static bool doImageDialog(bool open, QString& path, QWidget* parent = nullptr,
                              const QString& startFolder = QString());
    // The movie save dialog with the video exporters' formats, starting in the movie folder when
    // no start folder is given. True when a file was chosen, then in path.
    bool doVideoClipSaveDialog(QString& path, QWidget* parent = nullptr, const QString& startFolder = QString());
    // The sound open dialog with the audio readers' formats.
    bool doAudioClipOpenDialog(QString& path, QWidget* parent = nullptr, const QString& startFolder = QString());
    // Reads the geometry of a chosen file into a new shape; true when read.
    bool doGeometryImport(KyShape** shape, QWidget* parent = nullptr);
    // The same, the file read the way the shape like was read (KyImportMgr::readGeometryLike).
    bool doGeometryImport(KyShape** shape, const KyShape* like, QWidget* parent = nullptr);
    bool doVideoClipSaveAs(const KyVideoClip& clip, QWidget* parent = nullptr);

    // The application-wide tool-tip switch: while off, no widget receives the event that would
    // show a tool tip. Takes effect at once.
    void setToolTipsEnabled(bool enabled);
    bool areToolTipsEnabled() const;

    // The filter text of a file dialog: "description (*.ext; *.ext);;" for every filter.
    static QString makeFilterText(const KyFileFilter& filter, QStringList* entries = nullptr);

public slots:
    KyActionMgr* getActionMgr() const;
    KyPaneMgr* getPaneMgr() const;
    KyViewportMgr* getViewportMgr() const;
    KyDockArea* getTopDockArea() const;
    KyDockArea* getBottomDockArea() const;
    KyDockArea* getLeftDockArea() const;
    KyDockArea* getRightDockArea() const;
    // The dock area that a point in window coordinates falls on: outside the viewports or within
    // 20 pixels of their border, top and bottom winning at the corners; null further inside.
    KyDockArea* dockArea(const QPoint& pos) const;
    // Top 0, bottom 1, left 2, right 3; null for any other value.
    KyAutoHideTabBar* getAutoHideTabBar(int location) const;

    // The file commands; each is true when the user saw it through. parent is the parent of
    // their dialogs (the window when none).
    // Yes saves first, No goes on, Cancel stops.
    bool askSaveChanges();
    bool askSaveChanges(const QString& question);
    // Whether the limits are to be switched off for a pose outside them; a remembered answer is
    // given without asking.
    bool askTurnOffLimits();
    bool doNewFile();
    bool doFileOpen(QWidget* parent = nullptr);
    bool doFileMerge(QWidget* parent = nullptr);
    bool doFileSave(QWidget* parent = nullptr);
    bool doFileSaveAs(QWidget* parent = nullptr, const QString& startWith = QString());
    bool doFileImport(QWidget* parent = nullptr);
    bool doFileExport(QWidget* parent = nullptr);
    QImage doImageOpen(QWidget* parent = nullptr);
    // Asks for a name, keeps its folder as the image save folder and saves; true when saved.
    bool doImageSaveAs(const QImage& image, QWidget* parent = nullptr);
    // Asks before an existing file is overwritten; true to go on (also when there is no such file).
    bool checkExistingFile(const QString& fileName);

    // Shows text in the status bar for that long (0 or less: until replaced).
    void displayPrompt(const QString& text, int milliseconds = -1);
    void removePrompt();
    void repaintActive3DViewport();
    // Viewport 0's view alone on the whole screen; Escape (or exitFullScreen) puts it back.
    void goFullScreen();
    void exitFullScreen();
    // The configuration script's line; while the window is maximised the rectangle is the
    // normal geometry it comes back to.
    void setGeometry(int x, int y, int width, int height);

signals:
    void started();
    void aboutToClose();
    void alwaysOnTopChanged(bool onOff);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private slots:
    void updateCaption(const QString& filename = QString());
    void saveState(KyScript& script);

private:
    // The start paints the program's icon on a thread of its own while it sets up the rest, once
    // the application's font is set; startup() takes it. The application drops what it did not
    // take before the toolkit goes.
    static void paintIconAhead();
    static void dropIconPaintedAhead();
    KyMainWindow(QWidget* parent, bool askChecksOnClose);
    // Closes as the Exit command does but asks no shut-down check: the program is told to stop.
    void closeWithoutChecks();
    static bool runFileDialog(bool open, const QString& caption, const QString& startWith,
                              const KyFileFilter& filter, QString& fileName, int* selectedFilter, QWidget* parent);
    void buildCentralArea();

    struct Private;
    std::unique_ptr<Private> d;
};
