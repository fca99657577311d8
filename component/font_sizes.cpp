#include "component/font_sizes.h"

#include <QFont>
#include <QStringList>

#include "platform/fonts.h"

namespace corvane {

int PointsFromComponentSize(int size) {
    static constexpr int kNamed[] = {42, 36, 26, 24, 22, 18, 16, 14, 12, 11, 9, 8, 7, 6, 5};
    if (size <= 0 && size >= -14) return kNamed[-size];
    return size;
}

bool IsValidComponentFontSize(int size) {
    return size == 0 || (size >= 5 && size <= 747) || (size >= -14 && size <= -1);
}

void EnsureFontAliasesLoaded() {
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    // The program's fontconfig alias file; without it (a stripped install)
    // the same mapping is given to Qt's own substitution table.
    if (LoadFontAliases()) return;
    // The faces documents name, mapped to the CJK faces of the reference
    // installation, first choice first.
    struct Alias {
        const char* names[2];
        const char* faces[3];
    };
    static const Alias kAliases[] = {
        {{"宋体", "SimSun"}, {"Noto Serif CJK SC", "AR PL UMing CN", "WenQuanYi Zen Hei"}},
        {{"新宋体", "NSimSun"}, {"Noto Serif CJK SC", "AR PL UMing CN", "WenQuanYi Zen Hei"}},
        {{"黑体", "SimHei"}, {"Noto Sans CJK SC", "WenQuanYi Zen Hei", "AR PL UMing CN"}},
        {{"楷体", "KaiTi"}, {"AR PL UKai CN", "Noto Serif CJK SC", "AR PL UMing CN"}},
        {{"楷体_GB2312", "KaiTi_GB2312"}, {"AR PL UKai CN", "Noto Serif CJK SC", "AR PL UMing CN"}},
        {{"仿宋", "FangSong"}, {"Noto Serif CJK SC", "AR PL UMing CN", "WenQuanYi Zen Hei"}},
        {{"仿宋_GB2312", "FangSong_GB2312"},
         {"Noto Serif CJK SC", "AR PL UMing CN", "WenQuanYi Zen Hei"}},
        {{"隶书", "LiSu"}, {"Noto Serif CJK SC", "AR PL UMing CN", "WenQuanYi Zen Hei"}},
        {{"幼圆", "YouYuan"}, {"Noto Sans CJK SC", "WenQuanYi Zen Hei", "AR PL UMing CN"}},
    };
    for (const Alias& alias : kAliases) {
        QStringList faces;
        for (const char* face : alias.faces) faces << QString::fromUtf8(face);
        for (const char* name : alias.names)
            QFont::insertSubstitutions(QString::fromUtf8(name), faces);
    }
}

}  // namespace corvane
