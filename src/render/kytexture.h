#pragma once

#include "base/kycoreexport.h"
#include "base/kyrefcounteditem.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

class KyImageMgr;

// An image used as a map, shared by everyone who shows or renders it: the image manager lists each
// texture once, and the users hold references. The last reference deletes it.
class KYCORE_EXPORT KyTexture : public QObject, public KyRefCountedItem
{
    Q_OBJECT
public:
    // A texture of an image file (none for an empty name); it joins the application's image
    // manager when there is one, and leaves it when deleted.
    explicit KyTexture(const QString& filename = QString());
    ~KyTexture() override;

    // Binds the image as the current texture unit's 2D texture, loading and uploading it in the
    // current context the first time; nothing without a context or an image.
    void setGLTexture() const;

public slots:
    QString getFilename() const;

signals:
    // The image changed: whatever draws with it draws again.
    void drawnDataChanged();

private:
    QString m_filename;
    QPointer<KyImageMgr> m_manager;
    // The texture object, in the viewports' shared contexts; 0 until first bound.
    mutable unsigned int m_glName = 0;
    mutable bool m_glTried = false;
};
