/*
 * Cuts one fixed text table into the zoom and font-size choices, and keeps flat index strings that
 * map a key to a position in a box. IndexEntry writes the entries and LookupIndex finds them by
 * plain substring search, so the two must agree on the bar, the key and the digits after it.
 */
#include "shell/lookup_index.h"

namespace corvane {

const char kSizeTableUtf8[] =
    "400%；300%；200%；100%；75%；50%；25%；10%；初号|42；小初号|36；一号|26；小一号|24；"
    "二号|22；小二号|18；三号|16；小三号|15；四号|14；小四号|12；五号|11；小五号|9；六号|8；"
    "小六号|7；七号|6；小七号|5；6；7；8；9；10；13；17；21；28；31；48；72；86；128；168；"
    "272；405；524；624；748";

QString SizeTable() {
    return QString::fromUtf8(kSizeTableUtf8);
}

namespace {

QStringList SizeTableItems() {
    return SizeTable().split(QStringLiteral("；"));
}

// The usual text-to-number conversion: optional sign, then leading digits.
int LeadingNumber(const QString& text) {
    int i = 0;
    bool negative = false;
    while (i < text.size() && text[i] == u' ') ++i;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    int value = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
        value = value * 10 + (text[i].unicode() - u'0');
        ++i;
    }
    return negative ? -value : value;
}

}  // namespace

QString IndexEntry(const QString& key, int index) {
    // The two blanks pad a one-digit index to the three characters LookupIndex reads, so the next
    // entry's bar stays out of them.
    return QStringLiteral("|") + key + QString::number(index) + QStringLiteral("  ");
}

std::vector<BoxItem> ZoomItems() {
    const QStringList items = SizeTableItems();
    std::vector<BoxItem> result;
    for (int i = 0; i < 8 && i < items.size(); ++i) {
        QString number = items[i];
        number.remove(u'%');
        result.push_back({items[i], LeadingNumber(number)});
    }
    return result;
}

std::vector<BoxItem> FontSizeItems() {
    const QStringList items = SizeTableItems();
    std::vector<BoxItem> result;
    // The count minus the eight zoom levels and the three largest sizes.
    const int count = static_cast<int>(items.size()) - 11;
    for (int i = 0; i < count; ++i) {
        const QStringList parts = items[8 + i].split(u'|');
        const QString& text = parts[0];
        // "小初号|36" gives the name and 36, while plain "13" serves as both.
        const QString& points = parts.size() == 2 ? parts[1] : parts[0];
        result.push_back({text, LeadingNumber(points)});
    }
    return result;
}

int LookupIndex(const QString& indexText, const QString& key) {
    const QString needle = QStringLiteral("|") + key;
    const qsizetype at = indexText.indexOf(needle);
    if (at < 0) return -1;
    // Key "75%" finds "|75%4  ", reads "4  " and returns 4; an index may have up to three digits.
    return LeadingNumber(indexText.mid(at + needle.size(), 3));
}

}  // namespace corvane
