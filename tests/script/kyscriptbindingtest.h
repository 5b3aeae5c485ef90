#pragma once

#include "kyapptestcore.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtQml/QJSValue>

#include <gtest/gtest.h>

#include <ostream>

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QVariant& value, std::ostream* os)
{
    *os << (value.isValid() ? value.typeName() : "invalid") << ' ';
    PrintTo(value.toString(), os);
}

// A core without interface and a fresh work folder for each case; scripts run through KyScript as
// a user's script does, and what they leave is read from outside.
class KyScriptBindingTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs code as a script's body and gives what it returns; a script error fails the case.
    QJSValue run(const QString& code);
    // Runs code and gives the error message, empty when it ran.
    QString runError(const QString& code);
    // The path below the work folder.
    QString path(const QString& name = QString()) const;
    // text as a script's string literal.
    static QString lit(const QString& text);
    // The path below the work folder as a script's string literal.
    QString litPath(const QString& name) const { return lit(path(name)); }

public:
    // Outside tools: the exit code, and the output that they print.
    static int tool(const QString& program, const QStringList& arguments, QByteArray* output = nullptr,
                    const QByteArray& input = QByteArray());
    // Runs python3 (Debian's) on the code with the arguments; its output.
    static QByteArray python(const QString& code, const QStringList& arguments = {}, int* exitCode = nullptr);

    static QByteArray read(const QString& file);
    static bool write(const QString& file, const QByteArray& contents);
    // Every file and folder below folder, relative, sorted (folders with a trailing "/").
    static QStringList tree(const QString& folder);
    // The class of the object a script value holds.
    static QString classOf(const QJSValue& value);

protected:
    KyAppTestCore core;
    QString work;
};
