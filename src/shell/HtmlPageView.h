#pragma once

#include <QByteArray>
#include <QString>

class QTextBrowser;

namespace bramtolix {

// The page that wraps an HTML fragment: white 11-pixel text on #101010, lists
// indented 20 pixels with disc bullets. Its one "%s" marks the fragment's place.
QString HtmlPageTemplate();

// The tool's update history, newest version first.
QString UpdateHistoryHtml();

// The template with `fragment` in place of its "%s", unchanged (percent signs
// in the fragment included).
QString HtmlPage(const QString& fragment);

// What the view is loaded from: the UTF-8 byte-order mark, then every line of
// `html` (split at CR, LF or CR LF) in UTF-8 followed by CR LF, the last too.
QByteArray HtmlPageBytes(const QString& html);

// Fills `browser` with the page made of `fragment`.
void ShowHtmlPage(const QString& fragment, QTextBrowser& browser);

// Empties `browser` and loads it afresh from the bytes of `html`; the view
// shows nothing of the change until the load is over.
void LoadBrowserHtml(const QString& html, QTextBrowser& browser);

}  // namespace bramtolix
