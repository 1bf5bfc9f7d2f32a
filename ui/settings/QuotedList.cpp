#include "ui/settings/QuotedList.h"

namespace {

// Characters up to space separate items outside quotes and are skipped
// around them.
bool IsBlank(QChar c) {
    return c.unicode() <= ' ';
}

bool NeedsQuotes(const QString& item) {
    for (QChar c : item)
        if (IsBlank(c) || c == u',' || c == u'"') return true;
    return false;
}

} // namespace

QString JoinQuotedList(const QStringList& items) {
    QString text;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0) text += u',';
        const QString& item = items[i];
        if (!NeedsQuotes(item)) {
            text += item;
            continue;
        }
        text += u'"';
        for (QChar c : item) {
            if (c == u'"') text += u'"';
            text += c;
        }
        text += u'"';
    }
    return text;
}

QStringList SplitQuotedList(const QString& text) {
    QStringList items;
    const qsizetype n = text.size();
    qsizetype p = 0;
    auto skipBlanks = [&] {
        while (p < n && IsBlank(text[p]))
            ++p;
    };
    skipBlanks();
    while (p < n) {
        QString item;
        if (text[p] == u'"') {
            // A quoted item: a doubled quote stands for one, a single quote ends it.
            ++p;
            while (p < n) {
                if (text[p] == u'"') {
                    if (p + 1 < n && text[p + 1] == u'"') {
                        item += u'"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += text[p++];
            }
        } else {
            const qsizetype start = p;
            while (p < n && !IsBlank(text[p]) && text[p] != u',')
                ++p;
            item = text.mid(start, p - start);
        }
        items.append(item);
        skipBlanks();
        if (p < n && text[p] == u',') {
            // A comma at the very end still ends an (empty) last item.
            if (p + 1 == n) items.append(QString());
            ++p;
            skipBlanks();
        }
    }
    return items;
}
