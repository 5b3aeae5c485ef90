#pragma once

#include "base/kycoreexport.h"
#include "interface/kybasicdialog.h"

#include <QtCore/QString>

class QTextBrowser;

// "Current Hardware Features": what the OpenGL of the viewports is and can do, each feature
// linked to its explanation below the table. The report is taken once, at construction.
class KYCORE_EXPORT KyAboutHardwareDlg : public KyBasicDialog
{
    Q_OBJECT
public:
    // What the report shows; a string the driver does not give stays null.
    struct Features
    {
        QString version;
        QString vendor;
        QString renderer;
        float versionNumber = 0;
        bool multiTexture = false;
        bool shadow = false;
        bool shadingLanguage = false;
        bool pixelBufferSupported = false;
        bool pixelBufferEnabled = false;
        int pixelBufferWidth = 0;
        int pixelBufferHeight = 0;
        int maxLights = 0;
        int maxTextureUnits = 0;
        int maxTextureSize = 0;
    };

    explicit KyAboutHardwareDlg(QWidget* parent);
    ~KyAboutHardwareDlg() override;

    // Of the viewports' OpenGL, asked in the current context or else the shared one.
    static Features currentFeatures();
    static QString reportText(const Features& features);

private:
    QTextBrowser* m_browser = nullptr;
};
