#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QString>

// One item of a news feed.
class KYCORE_EXPORT KyRSSItem
{
public:
    QString getTitle() const { return m_title; }
    QString getLink() const { return m_link; }
    QString getDescription() const { return m_description; }
    void setTitle(const QString& title) { m_title = title; }
    void setLink(const QString& link) { m_link = link; }
    void setDescription(const QString& description) { m_description = description; }

    // The item as HTML. The feed's texts are shown as plain text, and the link becomes an anchor
    // only when it is a web address: a feed comes from outside and must not open local files.
    QString getHtml() const;

    // The link as the href of an anchor; empty when it is not an http or https address.
    static QString webLink(const QString& link);

private:
    QString m_title;
    QString m_link;
    QString m_description;
};
