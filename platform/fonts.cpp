// Loading the fontconfig alias file.
#include "platform/fonts.h"

#include <fontconfig/fontconfig.h>

#include <mutex>

#include "platform/paths.h"

namespace corvane {

std::string FontAliasFilePath() {
    const std::string name = "corvane-fonts.conf";
    std::string dir = ProgramDirectory();
    for (const std::string& candidate :
         {dir + "fonts/" + name, dir + "../share/corvane/fonts/" + name,
#ifdef CORVANE_SOURCE_DIR
          std::string(CORVANE_SOURCE_DIR) + "/resources/fonts/" + name
#endif
         })
        if (FileExists(candidate) && !IsDirectory(candidate)) return candidate;
    return {};
}

bool LoadFontAliasFile(const std::string& path) {
    if (path.empty() || !FileExists(path)) return false;
    // FcConfigGetCurrent builds the system configuration first, so these
    // rules come after the system's and see its family lists.
    FcConfig* config = FcConfigGetCurrent();
    if (!config) return false;
    return FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(path.c_str()), FcTrue) ==
           FcTrue;
}

bool LoadFontAliases() {
    static std::once_flag once;
    static bool loaded = false;
    std::call_once(once, [] { loaded = LoadFontAliasFile(FontAliasFilePath()); });
    return loaded;
}

}  // namespace corvane
