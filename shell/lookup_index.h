// The fixed size table of the zoom and font-size boxes and the lookup texts
// that map a key (zoom text, face name, point size) to its item in a box.
// Pure text work, kept apart from the widgets so it can be checked directly.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace corvane {

// 44 items separated by the full-width semicolon: eight zoom levels, then font
// sizes written as "name|points" or plain points.
extern const char kSizeTableUtf8[];
QString SizeTable();

struct BoxItem {
    QString text;
    int number = 0;  // the item number: zoom percent or points
};

// One entry of a lookup text: "|" + key + index + two blanks.
QString IndexEntry(const QString& key, int index);

// Items 1 to 8 of the size table: "400%" .. "10%", numbered by their percent.
std::vector<BoxItem> ZoomItems();
// Items 9 to 41 of the size table (the last three, 524, 624 and 748, are never
// offered): 33 items, named sizes first.
std::vector<BoxItem> FontSizeItems();

// Finds the first "|" + key in the text and reads the number from the three
// characters after the key (leading digits, as a text-to-number conversion
// does). Returns -1 when the key has no entry.
int LookupIndex(const QString& indexText, const QString& key);

}  // namespace corvane
