/*
 * Renders one news item as HTML and decides which links may become anchors, a test that the feed
 * uses for its own link too.
 */
#include "interface/kyrssitem.h"

#include <QtCore/QUrl>

QString KyRSSItem::webLink(const QString& link)
{
    const QUrl url(link.trimmed());
    // QUrl gives the scheme in lower case, so "HTTP" passes as well.
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return QString();
    return url.toString(QUrl::FullyEncoded).toHtmlEscaped();
}

QString KyRSSItem::getHtml() const
{
    const QString href = webLink(m_link);
    QString html = href.isEmpty() ? QStringLiteral("<b><u>%1</u></b>").arg(m_title.toHtmlEscaped())
                                  : QStringLiteral("<b><u><a href=\"%1\">%2</a></u></b>").arg(href, m_title.toHtmlEscaped());
    if (!m_description.isEmpty())
        html += QStringLiteral("<p>") + m_description.toHtmlEscaped();
    return html;
}
