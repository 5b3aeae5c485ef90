#pragma once

// A layout file seen from outside, by python3's xml.dom (which keeps the attributes in file order)
// and by xmllint, for the in-process layout tests and those of the program.
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

// The file's structure, one fact a line: "decl", "root", "children", the first view's attribute
// order, each "ratios" H1, a "group AutoHidden|Location|Left|Top|panes" line per pane group and,
// with another file, whether both hold the same document ("equal").
inline QString kyPythonLayoutFacts(const QString& path, const QString& other = QString())
{
    const char* script = R"(import sys, xml.dom.minidom as m
raw = open(sys.argv[1], 'rb').read()
print('decl', raw.lstrip().startswith(b'<?xml'))
doc = m.parseString(raw)
root = doc.documentElement
print('root', root.tagName, root.getAttribute('Version'))
print('children', ','.join(n.tagName for n in root.childNodes if n.nodeType == n.ELEMENT_NODE))
for v in doc.getElementsByTagName('View')[:1]:
    print('view', ','.join(v.attributes.item(i).name for i in range(v.attributes.length)))
for r in doc.getElementsByTagName('ViewportRatios'):
    print('ratios', r.getAttribute('H1'))
for g in doc.getElementsByTagName('PaneGroup'):
    panes = ','.join(p.getAttribute('Class') for p in g.getElementsByTagName('Pane'))
    print('group', '|'.join([g.getAttribute(a) for a in ('AutoHidden', 'Location', 'Left', 'Top')] + [panes]))
if len(sys.argv) > 2:
    print('equal', m.parse(sys.argv[2]).toxml() == doc.toxml())
)";
    QProcess python;
    QStringList args{QStringLiteral("-c"), QLatin1String(script), path};
    if (!other.isEmpty())
        args << other;
    python.start(QStringLiteral("/usr/bin/python3"), args);
    EXPECT_TRUE(python.waitForFinished(20000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QString::fromUtf8(python.readAllStandardOutput());
}

// True when xmllint finds the file well-formed.
inline bool kyXmllintPasses(const QString& path)
{
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    EXPECT_TRUE(lint.waitForFinished(20000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
    return lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0;
}
