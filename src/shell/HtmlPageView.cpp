/*
 * Builds the update history page and loads HTML into a QTextBrowser. HtmlPage splices a fragment
 * into the template at its "%s". HtmlPageBytes turns the text into UTF-8 bytes behind a byte-order
 * mark, with CR LF line ends. LoadBrowserHtml decodes those bytes back as HTML, sets them in the
 * view and trims the lone line breaks the view shows too tall. UpdateHistoryHtml makes the
 * fragment from the fixed kHistory table.
 */
#include "HtmlPageView.h"

#include <QScopeGuard>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <string>

#include "ElemLang.h"
#include "Utf.h"

namespace bramtolix {

namespace {

// Lines inside the template end in CR only; HtmlPageBytes rewrites every line end as CR LF.
constexpr char16_t kPageTemplate[] =
    u"<html>\r<style>\rbody {margin: 0; padding: 3px; color:#ffffff; "
    u"background-color:#101010; font-size:11px; font-family: verdana;\tline-height:1.15em;}\r"
    u"p, ul {margin:0; padding:0px;}\r"
    u"ul {margin-left:20px; padding:1px;list-style-type: disc;}\r"
    u"</style>\r<body>\r%s\r</body></html>";

constexpr QStringView kFragmentMark = u"%s";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";

struct HistoryEntry {
    const char16_t* version;
    const char16_t* change;
};

// Listed newest first; UpdateHistoryHtml keeps this order.
constexpr HistoryEntry kHistory[] = {
    {u"1.9", u"добавлена поддержка 127 версии elements.data (1.5.2)"},
    {u"1.8", u"чтение новых листов из 1.5.5"},
    {u"1.7", u"добавлено экранирование html символов и удаление лишних пробелов"},
    {u"1.6", u"добавлена обработка 39-го листа"},
    {u"1.5", u"добавлена обработка 95-го листа"},
    {u"1.4", u"добавлена поддержка 145 версии elements.data"},
    {u"1.3", u"удалены кавычки из тегов цвета"},
    {u"1.2", u"добавлена замена символа-разделителя | в названиях итемов"},
    {u"1.1", u"добавлена проверка на дабл ID"},
    {u"1.0", u"базовая версия"},
};

// The view lays out a <br> that stands between blocks as a paragraph of two
// empty lines where a browser shows one: the paragraph keeps one line.
void CollapseLoneLineBreaks(QTextDocument& document) {
    const QString lineBreak(QChar::LineSeparator);
    QTextCursor cursor(&document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A block whose whole text is one line separator is what a lone <br> becomes. Removing
        // that one character leaves the block in place, so next() stays valid.
        if (block.text() != lineBreak) continue;
        cursor.setPosition(block.position());
        cursor.setPosition(block.position() + 1, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
}

// A centred, bold, green version heading, a one-item list and a blank line.
QString HistoryEntryHtml(const HistoryEntry& entry) {
    return QStringLiteral("<p align=\"center\"><font color=\"#00ff00\"><b>Версия ") +
           QString::fromUtf16(entry.version) + QStringLiteral("</b></font></p><ul><li>") +
           QString::fromUtf16(entry.change) + QStringLiteral("</li></ul><br>");
}

}  // namespace

QString HtmlPageTemplate() {
    return QString::fromUtf16(kPageTemplate);
}

QString UpdateHistoryHtml() {
    QStringList entries;
    for (const HistoryEntry& entry : kHistory) entries.append(HistoryEntryHtml(entry));
    // The entries are joined, so no separator follows the last one.
    return entries.join(u"\r\n");
}

QString HtmlPage(const QString& fragment) {
    const QString page = HtmlPageTemplate();
    const qsizetype mark = page.indexOf(kFragmentMark);
    // Plain concatenation, not QString::arg, so percent signs in the fragment stay as they are;
    // only the first mark is replaced.
    return page.first(mark) + fragment + page.sliced(mark + kFragmentMark.size());
}

QByteArray HtmlPageBytes(const QString& html) {
    std::string bytes(kByteOrderMark);
    // Lines are split at CR, LF or CR LF and each is written with CR LF, so mixed line ends in
    // `html` all come out alike.
    for (const std::u16string& line : SplitResourceLines(ToUtf8(html.toStdU16String()))) {
        AppendUtf8(bytes, line);
        bytes.append(kLineEnd);
    }
    return QByteArray::fromStdString(bytes);
}

void ShowHtmlPage(const QString& fragment, QTextBrowser& browser) {
    LoadBrowserHtml(HtmlPage(fragment), browser);
}

void LoadBrowserHtml(const QString& html, QTextBrowser& browser) {
    browser.setUpdatesEnabled(false);
    // The guard turns painting back on at every exit, an exception during the load included.
    const auto showAgain = qScopeGuard([&browser] { browser.setUpdatesEnabled(true); });
    browser.clear();
    const QByteArray bytes = HtmlPageBytes(html);
    // The decoder is chosen from the bytes themselves (byte-order mark or meta charset); if none
    // is valid, UTF-8 is used.
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    if (!decoder.isValid()) decoder = QStringDecoder(QStringDecoder::Utf8);
    browser.setHtml(decoder.decode(bytes));
    CollapseLoneLineBreaks(*browser.document());
}

}  // namespace bramtolix
