#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <memory>

// The one persistent store of user settings, below the root "/KAV/Studio" (the INI file
// KAV/Studio.ini in the user's configuration folder). Keys take the group paths pushed with
// pushPath in front of them; every operation is a slot, so scripts use the same names. Only the
// application object makes and deletes it.
class KYCORE_EXPORT KyAppSettingsMgr : public QObject
{
    Q_OBJECT
    friend class KyApp;

public:
    // The file the store lives in.
    QString getFileName() const;

public slots:
    void pushPath(const QString& path);
    void popPath();

    // Each getter gives def when the key is empty (with a warning, ok untouched), absent or does
    // not hold a value of the type (ok false); ok is true only for an entry read as that type.
    bool getBoolValue(const QString& key, bool def = false, bool* ok = nullptr);
    int getIntValue(const QString& key, int def = 0, bool* ok = nullptr);
    double getFloatValue(const QString& key, float def = 0, bool* ok = nullptr);
    QString getStringValue(const QString& key, const QString& def = QString(), bool* ok = nullptr);
    QColor getColorValue(const QString& key, const QColor& def = QColor(Qt::black),
                         bool* ok = nullptr);

    bool setBoolValue(const QString& key, bool value);
    bool setIntValue(const QString& key, int value);
    bool setFloatValue(const QString& key, double value);
    bool setStringValue(const QString& key, const QString& value);
    bool setColorValue(const QString& key, const QColor& value);

    // True when the entry existed and is gone.
    bool removeValue(const QString& key);

private:
    KyAppSettingsMgr();
    // With the reset flag set, removes every entry but those named "InstallPath" first.
    ~KyAppSettingsMgr() override;

    // Everything but "InstallPath" goes when the store is destroyed; until then the values stay.
    void removeAllSettings();
    QString formatKey(const QString& key) const;
    QString formatKeyOf(const QString& key) const;
    bool write(const char* operation, const QString& key, const QVariant& value);
    void removeAllSettingsRecurse(const QString& key);

    struct Private;
    std::unique_ptr<Private> d;
};
