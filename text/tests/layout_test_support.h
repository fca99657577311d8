// Builds text objects from plain text and shows their rows as one line, for
// the layout tests.
#pragma once

#include <sstream>
#include <string>

#include "text/fixed_width_measurer.h"
#include "text/line_layout.h"

namespace corvane::testing_layout {

inline GbkString Cell(unsigned char c) {
    return GbkString(std::string{static_cast<char>(c), '\0'});
}

// One row per paragraph ('\n' separates them); every paragraph begins with
// the paragraph mark; runs split where Latin and double-byte text meet.
inline void SetPlainText(CTextObj& obj, const std::string& utf8, const CharFormat& format = {},
                         const ParaFormat& para = {}) {
    obj.Content.Rows.clear();
    std::stringstream in(utf8);
    std::string line;
    while (std::getline(in, line)) {
        auto row = std::make_unique<CTextRow>();
        row->Para = para;
        const GbkString gbk = Gbk(line);
        GbkString cells = Cell(0x0D);
        int kind = -1;  // 0 Latin, 1 wide
        auto flush = [&] {
            auto run = std::make_unique<CSentence>();
            run->Format = format;
            run->Text = cells;
            row->Runs.push_back(std::move(run));
            cells = GbkString();
        };
        for (std::size_t i = 0; i < gbk.size();) {
            const unsigned char b = static_cast<unsigned char>(gbk.data()[i]);
            const int k = b >= 0x80 ? 1 : 0;
            if (kind != -1 && k != kind) flush();
            kind = k;
            if (k) {
                cells += GbkString(gbk.bytes().substr(i, 2));
                i += 2;
            } else {
                cells += Cell(b);
                i += 1;
            }
        }
        flush();
        for (auto& run : row->Runs) run->SetParent(row.get());
        row->SetParent(&obj);
        obj.Content.Rows.push_back(std::move(row));
    }
}

inline std::string RowText(const CTextRow& row) {
    std::string out;
    for (const auto& run : row.Runs) {
        for (char c : CellsToUtf8(run->Text))
            if (c != '\r') out += c;
    }
    return out;
}

// The rows joined with "|".
inline std::string RowsText(const CTextObj& obj) {
    std::string out;
    for (std::size_t i = 0; i < obj.Content.Rows.size(); ++i) {
        if (i) out += "|";
        out += RowText(*obj.Content.Rows[i]);
    }
    return out;
}

}  // namespace corvane::testing_layout
