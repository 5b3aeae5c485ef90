#pragma once

// What the start-up wizard's test programs share: the tutorials folder of the test's content and
// the two questions as a test sets them.
#include "kytesthome.h"

#include <QtCore/QByteArray>
#include <QtCore/QSettings>
#include <QtCore/QString>

#include <gtest/gtest.h>

inline QString kyTutorials()
{
    return KyTestHome::path() + QStringLiteral("/content/Tutorials");
}

// The two questions as the test sets them (the suite's fresh settings switch both off).
inline void kyWizardKeys(bool dontShowList, bool dontShowNew)
{
    QSettings settings(KyTestHome::settingsFile(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Wizard/DontShowStartupWizardDlg"), dontShowList);
    settings.setValue(QStringLiteral("Wizard/DontShowNewContentDlg"), dontShowNew);
}

inline void kyWrite(const QString& path, const QByteArray& text)
{
    ASSERT_TRUE(KyTestHome::writeFile(path, text));
}
