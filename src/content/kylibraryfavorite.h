#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QPixmap>

class KyLibraryPane;

// One entry of the library pane's favourites menu: a folder that the pane shows when it is chosen.
class KYCORE_EXPORT KyLibraryFavorite : public QObject
{
    Q_OBJECT
public:
    KyLibraryFavorite(KyLibraryPane* pane, const QString& path, const QString& label, const QPixmap& icon);
    KyLibraryFavorite(KyLibraryPane* pane, const QString& path, const QString& label);
    ~KyLibraryFavorite() override;

    QString getPath() const;
    QString getLabel() const;
    QPixmap getIcon() const;

private slots:
    void exec();

private:
    KyLibraryPane* m_pane = nullptr;
    QString m_path;
    QString m_label;
    QPixmap m_icon;
};
