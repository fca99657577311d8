// The body text the benchmarks lay out and edit: paragraphs of 80 to 400
// characters, runs of Chinese text with Latin words between them, some runs
// bold, some in another face, from a seeded generator so every run of a
// benchmark sees the same text.
#pragma once

#include <memory>
#include <random>
#include <string>

#include "document/text_row.h"
#include "platform/gbk_string.h"
#include "text/text_model.h"
#include "text/text_obj.h"

namespace corvane::bench {

inline const char* const kChinese[] = {
    "文档", "排版", "中文", "表格", "页面", "正文", "格式", "段落", "字体", "图片", "公司", "报告",
    "年度", "计划", "工作", "会议", "，",   "。",   "“",    "”",    "（",   "）",   "、",   "；"};
inline const char* const kLatin[] = {"Corvane", "layout", "page", "text",
                                     "table",   "2024",   "GBK",  "run"};

// One paragraph, owned by `owner`, its first run beginning with the mark.
inline std::unique_ptr<CTextRow> Paragraph(std::mt19937& rng, CTextObj& owner) {
    auto row = std::make_unique<CTextRow>();
    const int pieces = 6 + static_cast<int>(rng() % 30);
    for (int k = 0; k < pieces; ++k) {
        auto run = std::make_unique<CSentence>();
        std::string utf8;
        if (k % 2 == 1) {
            const int words = 1 + static_cast<int>(rng() % 3);
            for (int w = 0; w < words; ++w) utf8 += std::string(" ") + kLatin[rng() % 8];
            utf8 += " ";
        } else {
            const int words = 2 + static_cast<int>(rng() % 8);
            for (int w = 0; w < words; ++w) utf8 += kChinese[rng() % 24];
        }
        GbkString cells = CellsFromPlainText(Gbk(utf8.c_str()));
        if (k == 0) cells = GbkString(std::string{'\r', '\0'}) + cells;
        run->Text = cells;
        if (k % 7 == 3) run->Format.Edit().Weight = 700;
        if (k % 11 == 5) run->Format.Edit().FontName = Gbk("黑体");
        run->SetParent(row.get());
        row->Runs.push_back(std::move(run));
    }
    row->SetParent(&owner);
    return row;
}

}  // namespace corvane::bench
