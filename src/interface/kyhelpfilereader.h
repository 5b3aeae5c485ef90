#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QByteArrayView>
#include <QtCore/QMap>
#include <QtCore/QString>

// Reads help files (".ksh"): XML documents of one or more top-level "KavStudioHelpMgr" blocks of
// "HelpText" and "HelpCollection" records, into the help manager's two tables. A later record of
// a name replaces the earlier one whole. A malformed document keeps the records completed before
// the fault.
class KYCORE_EXPORT KyHelpFileReader
{
public:
    struct Text
    {
        QString toolTip;
        QString statusTip;
        QString whatsThis;
        QString description;
    };
    struct Collection
    {
        QString navigationPage;
        QString homePage;
    };
    using TextTable = QMap<QString, Text>;
    using CollectionTable = QMap<QString, Collection>;

    KyHelpFileReader(TextTable& texts, CollectionTable& collections);

    // False when the document was not well-formed; what was read before the fault stays.
    bool read(QByteArrayView bytes);

private:
    TextTable& m_texts;
    CollectionTable& m_collections;
};
