// The program's numbered resource strings and the menu texts of the component's
// numbered commands. Both tables are kept in UTF-8, sorted by number, one entry
// per line; the GBK form of the strings is built once, on first use.
#include "platform/resource_strings.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <span>
#include <string_view>
#include <vector>

namespace corvane {

// Enumeration hooks for the table tests; not part of the lookup interface.
namespace internal {
std::vector<int> ResStringNumbers();
std::vector<int> MenuTextCommands();
}  // namespace internal

namespace {

struct Entry {
    int id;
    std::string_view text;
};

// Texts are as the program shows them: "\n" is a line break, "\r\n" the CR LF
// pair of a multi-line description, "\t" separates a menu item from its
// shortcut text. "%d", "%s", "%.1f" and "%1" are filled in by the caller.
constexpr Entry kStrings[] = {
    {41446, "工作表"},
    {41447, "真的要删除工作表？"},
    {41488, "常规|倾斜|加粗|加粗 倾斜|"},
    {41491, "字体"},
    {41495, "BMP文件(*.bmp)|*.bmp|JPG文件(*.jpg)|*.jpg|JPEG文件(*.jpeg)|*.jpeg||"},
    {41507, "控件属性"},
    {41511, "新密码与确认密码不一致。请重新输入。"},
    {41512, "错误的密码，不能撤消保护!"},
    {41518, "自动指令错误，缺少\"(\"!"},
    {41519, "自动指令错误，缺少\")\"!"},
    {41520, "自动指令错误或不存在!"},
    {41521, "参数个数不符合!"},
    // The instruction dialog's list of common instructions.
    {41522,
     "ActiveSheet()|AddNewSheet()|Beep()|Email()|Exit()|Find()|GotoPage()|HomePage()|"
     "OpenFile()|NewFile()|PageUp()|PageDown()|PageSetup()|Print()|PreView()|Replace()|"
     "Save()|SaveAs()|WinExec()|"},
    // Descriptions of the instructions, first half: syntax, CR LF, explanation, "|".
    {41523,
     "ActiveSheet(工作表名称)\r\n击活工作表。|"
     "Beep()\r\n使计算机发嘟嘟声。|"
     "CloseFile()\r\n关闭当前文件。|"
     "OpenFile(文件名)\r\n打开文件。|"
     "PageUp()\r\n向前翻一页。|"
     "PageDown()\r\n向后翻一页。|"
     "Save()\r\n保存文件。|"
     "SaveAs()\r\n换名保存文件。|"
     "Find()\r\n弹出查找对话框。|"
     "Replace()\r\n弹出替换对话框。|"},
    {41532, "设置自动指令"},
    {41533, "控件生效"},
    {41539, "对象属性"},
    {41540, "直线属性"},
    {41541, "图片属性"},
    {41543, "找不到字符串\"%s\"!"},
    {41544, "替换完毕!"},
    {41547, "不能执行应用程序:%s!"},
    {41550, "打不开文件!"},
    // Descriptions, second half. "Email" has its explanation right after the
    // syntax, without a line break; its sample address is a reserved example domain.
    {41563,
     "WinExec(应用程序名称)\r\n执行应用程序。\r\n说明:\r\n"
     "    应用程序不在系统目录时，应用程序名称要包含应用程序所在目录。"
     "如:WinExec(c:\\MyFile\\MySoft.exe)。|"
     "Email(邮件地址)发送电子邮件。如:Email(someone@example.com)。|"
     "SendFile()\r\n发送当前文件。|"
     "Print()\r\n打印当前文件。|"
     "PreView()\r\n打印预览。|"
     "PageSetup()\r\n设置页面的各种参数。|"
     "NewFile()\r\n新建文件。|"
     "HomePage(网址)\r\n根据网址打开网页。|"
     "AddNewSheet()\r\n增加新的工作表。|"
     "FindInTbl()\r\n打开表格查找对话框。|"
     "FullScreen()\r\n全屏显示。|"
     "Exit()\r\n退出系统。|"
     "GotoPage(页号)\r\n跳到指定页。如跳到第六页为GotoPage(6)。|"},
    {41564, "不显示页号|1|- 1 -|1.|( 1 )|第 1 页|·1·|"},
    {41565, "第 %d 页"},
    {41566, "400%|300%|200%|100%|75%|50%|25%|10%|页宽|整页|双页|"},
    {41575, "反片打印失败!"},
    {41579, "左上角:(%.1f,%.1f), 宽度: %.1f, 高度: %.1f 毫米"},
    {41587, "由于表元数目太多，生成新表格可能需要比较长的时间。"},
    {41602, "注意：绝对锁定后的对象不能再解锁!"},
    {41616, "符号"},
    {41617, "数字"},
    {41618, "希腊字符"},
    {41627, "指定页不存在!"},
    {41630, "工作表不存在!"},
    // Built-in fill series, 41632 to 41646; 41647 is a note shown with them.
    {41632, "|A|B|C|D|E|F|G|H|I|J|K|L|M|N|O|P|Q|R|S|T|U|V|W|X|Y|Z|"},
    {41633, "|a|b|c|d|e|f|g|h|i|j|k|l|m|n|o|p|q|r|s|t|u|v|w|x|y|z|"},
    {41634, "|first|second|third|fourth|fifth|sixth|seventh|eighth|ninth|tenth|"},
    {41635,
     "|January|February|March|April|May|June|July|August|September|October|November|December|"},
    {41636, "|Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|Sunday|"},
    {41637, "|Mon|Tues|Wed|Thur|Fri|Sat|Sun|"},
    {41638, "|星期一|星期二|星期三|星期四|星期五|星期六|星期日|"},
    {41639, "|一月|二月|三月|四月|五月|六月|七月|八月|九月|十月|十一月|十二月|"},
    {41640, "|1月|2月|3月|4月|5月|6月|7月|8月|9月|10月|11月|12月|"},
    {41641, "|第一|第二|第三|第四|第五|第六|第七|第八|第九|第十|"},
    {41642, "|一|二|三|四|五|六|七|八|九|十|"},
    {41643, "|第一季度|第二季度|第三季度|第四季度|"},
    {41644, "|第1季度|第2季度|第3季度|第4季度|"},
    {41645, "|甲|乙|丙|丁|戊|己|庚|辛|壬|癸|"},
    {41646, "|Ⅰ|Ⅱ|Ⅲ|Ⅳ|Ⅴ|Ⅵ|Ⅶ|Ⅷ|Ⅸ|Ⅹ|"},
    {41647, "|年月日填充(格式为2000年6月1日、2000-6-1、2000/6/1)|"},
    {41652, "其它"},
    {41653, "你的操作系统没有安装字符映射表,不能插入其它符号!"},
    {41654, "低版本办公组件不能打开高版本办公组件做的文件！\n办公组件将自动关闭。"},
    {41665, "找不到表格!"},
    {41666, "密码不能为空！"},
    {41667, "加密失败!"},
    {41668, "密码错误!"},
    {41669, "文件密码"},
    {41670, "工作表密码"},
    {41673, "真的要删除？"},
    {41686, "切换工作表"},
    {41706, "年"},
    {41707, "月"},
    {41708, "日"},
    {41709, "时"},
    {41710, "分"},
    {41711, "秒"},
    {41723, "Vorel文件(*.vrl)|*.vrl||"},
    // A file too large for a document: past the MaxDocumentMB limit, more
    // paragraphs than allowed, or more than the memory holds.
    {41724, "文件太大，超出了文档的容量限度，不能打开!"},
    // An open password is needed and nobody may be asked for it.
    {41725, "该文档设有打开密码，请输入密码后再打开！"},
    {61697, "打开文档失败。"},
    {61698, "保存文档失败。"},
    {61706, "没有足够的内存执行操作。"},
    {61728, "非预期的文件格式。"},
    {61729, "无法找到该文件。\n请验证给出的路径和文件名是否正确。"},
    {61730, "目的磁盘驱动器已满。"},
    {61731, "无法对 %1 进行读操作，它已经被其他人打开。"},
    {61732, "无法对 %1 进行写操作，因为它是只读文件或已经被其他人打开。"},
};

// A command's own menu text. Several commands also appear, with a different
// label, in a context menu or in a second menu; the notes below name those
// other labels, which their menus build themselves.
constexpr Entry kMenuTexts[] = {
    {179, "日期和时间(&T)..."},
    {181, "加粗(&B)"},
    {193, "左对齐(&L)"},
    {194, "居中(&M)"},
    {195, "右对齐(&R)"},
    {205, "文字颜色(&C)"},
    {207, "倾斜(&I)"},
    {208, "下划线(&U)"},
    {2852, "图表(&E)..."},
    {2853, "图片(&P)..."},
    {2861, "选择对象"},
    {2863, "直线(&A)"},
    {2864, "矩形(&F)"},
    {2866, "圆角矩形(&G)"},
    {2867, "椭圆(&H)"},
    {2873, "页面设置(&U)..."},
    {2884, "文字框(&W)"},
    {2897, "绘制表格"},
    {2898, "擦表格线"},
    {2918, "前插一行(&A)"},
    {2919, "后插一行(&B)"},
    {2926, "前插一列(&C)"},
    {2927, "后插一列(&D)"},
    {2928, "删除当前行(&E)"},
    {2929, "删除当前列(&F)"},
    {2930, "合并表元(&U)"},
    {2931, "分解表元(&S)..."},
    {2945, "删除工作表(&D)"},
    {2946, "重命名(&R)"},
    {2951, "匀齐(&J)"},
    {2952, "全匀齐(&F)"},
    {2978, "各行等高(&H)"},
    {2979, "各列等宽(&W)"},
    {2981, "输入公式(&G)..."},
    {2982, "水平分割(&H)"},
    {2983, "水平合并(&H)"},
    {2995, "段落(&P)..."},
    {33009, "排序(&O)..."},
    {33025, "左对齐(&L)"},
    {33034, "顶对齐(&T)"},
    {33035, "底对齐(&B)"},
    {33037, "垂直居中(&M)"},
    {33038, "水平居中(&C)"},
    {33044, "右对齐(&R)"},
    {33045, "置于顶层(&T)"},
    {33046, "置于底层(&K)"},
    {33047, "上移一层(&F)"},
    {33048, "下移一层(&B)"},
    {33053, "复制当前页(&C)"},       // the view's context menu: "复制当前页(&D)"
    {33054, "粘贴页(&P)"},           // the view's context menu: "粘贴页(&E)"
    {33058, "删除当前页(&D)"},       // the view's context menu: "删除当前页(&F)"
    {33059, "设置自动指令(&M)..."},  // string 41532 with its access key
    {33060, "锁定选中对象(&P)"},     // a button's context menu: "控件生效(&V)" (string 41533)
    {33063, "文字框属性(&O)..."},    // the page header and footer context menu item
    {33068, "按钮(&B)"},
    {33070, "表格(&F)..."},
    {33073, "表格外观格式(&O)..."},  // a table's context menu: "表格外观格式(&F)..."
    {33075, "圆(&E)"},
    {33078, "保护文档(&M)..."},
    {33080, "三维柱形图"},
    {33081, "柱形图"},
    {33082, "圆柱图"},
    {33083, "棱锥图"},
    {33084, "圆锥图"},
    {33085, "折线图"},
    {33086, "散点图"},
    {33101, "横向求和(&A)"},
    {33102, "纵向求和(&B)"},
    {33103, "横向求积(&C)"},
    {33104, "纵向求积(&D)"},
    {33105, "横向最小值(&I)"},
    {33106, "纵向最小值(&J)"},
    {33107, "横向平均值(&E)"},
    {33108, "纵向平均值(&F)"},
    {33109, "横向最大值(&G)"},
    {33110, "纵向最大值(&H)"},
    {33114, "文字圆(&Q)"},
    {33118, "垂直分割(&V)"},
    {33119, "垂直合并(&V)"},
    {33121, "保护表元(&L)"},  // the command is also called "锁定表元"
    {33122, "页眉(&H)"},
    {33123, "页脚(&F)"},
    {33124, "页号(&N)..."},
    {33134, "连续直线(&B)"},
    {33137, "多边形(&C)"},
    {33138, "插入表元批注(&N)"},  // a table's context menu: "插入批注(&M)"
    {33139, "编辑批注(&E)"},
    {33140, "删除批注(&M)"},
    {33145, "灌入数据(&I)..."},
    {33155, "绝对锁定选中对象(&A)"},
    {33157, "复制表元公式(&F)"},  // the command is also called "复制公式"
    // Context menus label 33158 by the object: "表格属性", "表元属性",
    // "图表框属性", "图表属性", "控件属性" with "(&O)...".
    {33158, "对象属性(&O)..."},
    {33159, "组合"},      // the view's context menu: "组合(&G)"
    {33160, "取消组合"},  // the view's context menu: "取消组合(&G)"
    {33161, "曲线(&D)"},
    {33162, "正多边形(&I)"},
    {33163, "在前插入工作表(&B)"},
    {33164, "在后插入工作表(&A)"},
    {33165, "自动填充(&A)"},
    {33167, "等差填充(&D)"},
    {33168, "等比填充(&S)"},
    {33169, "重复填充(&C)"},
    {33171, "查看序列(&V)..."},
    {33176, "十字多边形(&J)"},
    {33178, "五角星(&L)"},
    {33180, "四角星(&K)"},
    {33181, "圆柱(&M)"},
    {33182, "立方体(&N)"},
    {33183, "棱锥(&O)"},
    {33185, "圆锥(&P)"},
    {33186, "设置文件密码(&W)..."},
    {33189, "设置当前工作表密码(&W)..."},
    {33223, "编辑快速输入菜单(&M)..."},
    {33225, "&E.编辑印章..."},
    {33227, "复制工作表(&C)"},
    {33228, "在最后粘贴工作表(&L)"},
    {33229, "在前粘贴工作表(&B)"},
    {33230, "在后粘贴工作表(&A)"},
    {33231, "圆形印章(&C)..."},
    {33232, "方形印章(&R)..."},
    {33282, "刻度尺(&A)"},
    {33283, "行列标识(&B)"},
    {33284, "显示表头(&C)"},
    {33288, "对象跟随文字(&F)"},
    {33289, "取消对象跟随(&C)"},
    {33290, "取消绕排(&A)"},
    {33291, "两边绕排(&B)"},
    {33292, "两边不绕排(&C)"},
    {33293, "一边绕排(&D)"},
    {33294, "左边绕排(&E)"},
    {33295, "右边绕排(&F)"},
    {33298, "阴影(&A)"},
    {33299, "立体(&B)"},
    {33300, "空心(&C)"},
    {33301, "阳文1(&D)"},
    {33302, "阳文2(&E)"},
    {33303, "阴文1(&F)"},
    {33304, "阴文2(&G)"},
    {33338, "旋转字(&R)"},
    {33339, "水平间距相等(&H)"},
    {33340, "垂直间距相等(&V)"},
    {33341, "宽度一致(&W)"},
    {33342, "高度一致(&H)"},
    {33343, "大小一致(&S)"},
    {33344, "清空填充表元"},
    {33349, "设置别名(&N)"},  // the command is also called "设置字段名称"
    {33357, "在最后插入工作表(&L)"},
    {33361, "标记修订"},
    {33362, "接受或拒绝修订..."},
    {33363, "设置印章密码..."},
    {41704, "水印(&M)..."},
    {41714, "文件信息(&I)..."},
    {41717, "浮于文字上方(&R)"},
    {41718, "衬于文字下方(&H)"},
    {57604, "另存为(&A)..."},
    {57607, "打印(&P)..."},
    {57609, "打印预览(&V)"},
    {57632, "删除(&D)\tDel"},
    {57634, "复制(&C)\tCtrl+C"},
    {57635, "剪切(&T)\tCtrl+X"},
    {57636, "查找(&F)\tCtrl+F"},  // without the shortcut text: "查找(&F)"
    {57637, "粘贴(&P)\tCtrl+V"},
    {57641, "替换(&H)\tCtrl+H"},  // without the shortcut text: "替换(&H)"
    {57642, "全选(&L)"},
    {57643, "撤消(&U)"},  // the view's context menu: "撤消(&U)\tCtrl+Z"
    {57644, "恢复(&R)\tCtrl+Y"},
    {57696, "字体(&F)..."},
    {57856, "插入OLE对象"},  // the insert-object menu: "OLE对象(&O)..."
};

// Lookup is a binary search, so each table must be sorted by number; strictly
// ascending also rules out a number listed twice.
constexpr bool StrictlyAscending(std::span<const Entry> table) {
    for (std::size_t i = 1; i < table.size(); ++i)
        if (table[i - 1].id >= table[i].id) return false;
    return true;
}
static_assert(StrictlyAscending(kStrings),
              "resource strings must be sorted by number, without repeats");
static_assert(StrictlyAscending(kMenuTexts),
              "menu texts must be sorted by command, without repeats");

// Index of the entry with this number, or table.size() when there is none.
std::size_t Find(std::span<const Entry> table, int id) {
    auto it = std::lower_bound(table.begin(), table.end(), id,
                               [](const Entry& e, int value) { return e.id < value; });
    if (it == table.end() || it->id != id) return table.size();
    return static_cast<std::size_t>(it - table.begin());
}

std::vector<int> Numbers(std::span<const Entry> table) {
    std::vector<int> ids;
    ids.reserve(table.size());
    for (const Entry& e : table) ids.push_back(e.id);
    return ids;
}

}  // namespace

const GbkString& ResString(int id) {
    // Converted once, in table order; a function-local static is initialised
    // exactly once even when several threads ask at the same time.
    static const std::vector<GbkString> gbk = [] {
        std::vector<GbkString> all;
        all.reserve(std::size(kStrings));
        for (const Entry& e : kStrings) all.push_back(GbkString::FromUtf8(e.text));
        return all;
    }();
    static const GbkString empty;
    std::size_t i = Find(kStrings, id);
    return i < gbk.size() ? gbk[i] : empty;
}

std::string_view ResStringUtf8(int id) {
    std::size_t i = Find(kStrings, id);
    return i < std::size(kStrings) ? kStrings[i].text : std::string_view();
}

bool HasResString(int id) {
    return Find(kStrings, id) < std::size(kStrings);
}

std::string_view MenuTextUtf8(int command) {
    std::size_t i = Find(kMenuTexts, command);
    return i < std::size(kMenuTexts) ? kMenuTexts[i].text : std::string_view();
}

namespace internal {
std::vector<int> ResStringNumbers() {
    return Numbers(kStrings);
}
std::vector<int> MenuTextCommands() {
    return Numbers(kMenuTexts);
}
}  // namespace internal

}  // namespace corvane
