#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

Q_MOC_INCLUDE("script/kywidget.h")

class KyWidget;

// The scripts' static object "FileDialog": the application's file, folder, image, sound and video
// dialogs, on the widget of the wrapper given or on the main window. Each answers the path chosen,
// or a null string when the user cancelled; without an interface there is nothing to ask and each
// answers a null string (getOpenFileNames an empty list).
class KYCORE_EXPORT KSFileDialog : public QObject
{
    Q_OBJECT
public:
    KSFileDialog();
    ~KSFileDialog() override;

public slots:
    QString doFileDialog(bool open, const QString& title = QString(), const QString& startWith = QString(),
                         const QString& filter = QString(), int selectedFilter = 0, KyWidget* parent = nullptr);
    QString doDirectoryDialog(const QString& title = QString(), const QString& desc = QString(),
                              KyWidget* parent = nullptr);
    QStringList getOpenFileNames(const QString& dir = QString(), const QString& filter = QString(),
                                 const QString& title = QString(), KyWidget* parent = nullptr);
    QString doAudioClipOpenDialog(const QString& startWith = QString(), KyWidget* parent = nullptr);
    QString doImageDialog(bool open, const QString& startWith = QString(), KyWidget* parent = nullptr);
    QString doVideoClipSaveDialog(const QString& startWith = QString(), KyWidget* parent = nullptr);
};
