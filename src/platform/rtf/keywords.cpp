#include "platform/rtf/keywords.h"

#include <unordered_map>

namespace rtf {

namespace {

const std::unordered_map<std::string_view, Kw>& table()
{
    static const std::unordered_map<std::string_view, Kw> t = [] {
        std::unordered_map<std::string_view, Kw> m = {
            {"fonttbl", Kw::Fonttbl},
            {"colortbl", Kw::Colortbl},
            {"pict", Kw::Pict},
            {"fldinst", Kw::Fldinst},
            {"listtable", Kw::Listtable},
            {"list", Kw::List},
            {"listlevel", Kw::Listlevel},
            {"leveltext", Kw::Leveltext},
            {"listoverridetable", Kw::Listoverridetable},
            {"listoverride", Kw::Listoverride},
            {"listtext", Kw::Listtext},
            {"pntext", Kw::Listtext},
            {"pn", Kw::Pn},
            {"ansi", Kw::Ansi},
            {"mac", Kw::Mac},
            {"pc", Kw::Pc},
            {"pca", Kw::Pca},
            {"ansicpg", Kw::Ansicpg},
            {"deff", Kw::Deff},
            {"uc", Kw::Uc},
            {"u", Kw::U},
            {"bin", Kw::Bin},
            {"f", Kw::F},
            {"fcharset", Kw::Fcharset},
            {"cpg", Kw::Cpg},
            {"red", Kw::Red},
            {"green", Kw::Green},
            {"blue", Kw::Blue},
            {"plain", Kw::Plain},
            {"b", Kw::B},
            {"i", Kw::I},
            {"ul", Kw::Ul},
            {"ulnone", Kw::UlOff},
            {"strike", Kw::Strike},
            {"striked", Kw::Striked},
            {"fs", Kw::Fs},
            {"cf", Kw::Cf},
            {"cb", Kw::Cb},
            {"highlight", Kw::Cb},
            {"chcbpat", Kw::Cb},
            {"super", Kw::Super},
            {"sub", Kw::Sub},
            {"nosupersub", Kw::Nosupersub},
            {"up", Kw::Up},
            {"dn", Kw::Dn},
            {"v", Kw::V},
            {"protect", Kw::Protect},
            {"pard", Kw::Pard},
            {"par", Kw::Par},
            {"sect", Kw::Par},
            {"line", Kw::Line},
            {"ql", Kw::Ql},
            {"qr", Kw::Qr},
            {"qc", Kw::Qc},
            {"qj", Kw::Qj},
            {"qd", Kw::Qj},
            {"li", Kw::Li},
            {"lin", Kw::Li},
            {"ri", Kw::Ri},
            {"rin", Kw::Ri},
            {"fi", Kw::Fi},
            {"sb", Kw::Sb},
            {"sa", Kw::Sa},
            {"sl", Kw::Sl},
            {"slmult", Kw::Slmult},
            {"tx", Kw::Tx},
            {"tb", Kw::Tx},
            {"tqr", Kw::Tqr},
            {"tqc", Kw::Tqc},
            {"tqdec", Kw::Tqdec},
            {"intbl", Kw::Intbl},
            {"itap", Kw::Itap},
            {"ls", Kw::Ls},
            {"ilvl", Kw::Ilvl},
            {"pagebb", Kw::Pagebb},
            {"page", Kw::Page},
            {"tab", Kw::Tab},
            {"cell", Kw::Cell},
            {"nestcell", Kw::Nestcell},
            {"row", Kw::Row},
            {"nestrow", Kw::Nestrow},
            {"trowd", Kw::Trowd},
            {"cellx", Kw::Cellx},
            {"clmgf", Kw::Clmgf},
            {"clmrg", Kw::Clmrg},
            {"clvmgf", Kw::Clvmgf},
            {"clvmrg", Kw::Clvmrg},
            {"emdash", Kw::Emdash},
            {"endash", Kw::Endash},
            {"emspace", Kw::Emspace},
            {"enspace", Kw::Enspace},
            {"qmspace", Kw::Qmspace},
            {"bullet", Kw::Bullet},
            {"lquote", Kw::Lquote},
            {"rquote", Kw::Rquote},
            {"ldblquote", Kw::Ldblquote},
            {"rdblquote", Kw::Rdblquote},
            {"zwj", Kw::Zwj},
            {"zwnj", Kw::Zwnj},
            {"listid", Kw::Listid},
            {"levelnfc", Kw::Levelnfc},
            {"levelnfcn", Kw::Levelnfc},
            {"pnlvlblt", Kw::Pnlvlblt},
            {"pnlvlbody", Kw::Pnlvlbody},
            {"pndec", Kw::Pndec},
            {"pnucltr", Kw::Pnucltr},
            {"pnlcltr", Kw::Pnlcltr},
            {"pnucrm", Kw::Pnucrm},
            {"pnlcrm", Kw::Pnlcrm},
            {"pngblip", Kw::Pngblip},
            {"jpegblip", Kw::Jpegblip},
            {"picw", Kw::Picw},
            {"pich", Kw::Pich},
            {"picwgoal", Kw::Picwgoal},
            {"pichgoal", Kw::Pichgoal},
            {"picscalex", Kw::Picscalex},
            {"picscaley", Kw::Picscaley},
            {"shp", Kw::Shp},
            {"shpinst", Kw::Shpinst},
            {"sn", Kw::Sn},
            {"sv", Kw::Sv},
            {"shprslt", Kw::Shprslt},
        };
        // Destinations whose content is not body text.
        for (std::string_view w : {"stylesheet",   "info",         "nonshppict", "header",     "headerl",
                                   "headerr",      "headerf",      "footer",     "footerl",    "footerr",
                                   "footerf",      "footnote",     "objdata",    "picprop",    "nonesttables",
                                   "ud",           "levelnumbers", "listname",   "pntxta",     "pntxtb",
                                   "xe",           "tc",           "txe",        "annotation", "atnid",
                                   "atnauthor",    "comment",      "template",   "revtbl",     "rsidtbl",
                                   "filetbl",      "pgdsctbl",     "generator",  "author",     "operator",
                                   "title",        "subject",      "keywords",   "doccomm",    "company",
                                   "ftnsep",       "ftnsepc",      "aftnsep",    "aftnsepc",   "ftncn",
                                   "aftncn",       "userprops",    "docvar",     "themedata",  "colorschememapping",
                                   "latentstyles", "datastore",    "xmlnstbl",   "mmathPr",    "fchars",
                                   "lchars",       "bkmkstart",    "bkmkend",    "blipuid",    "falt",
                                   "panose",       "fldtype",      "formfield",  "datafield"})
            m.emplace(w, Kw::SkipDest);
        // Groups whose content is body text even when marked ignorable.
        for (std::string_view w : {"shppict", "fldrslt", "field", "object", "result", "upr"})
            m.emplace(w, Kw::Container);
        for (std::string_view w :
             {"uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulldash", "ulth", "ulthd", "ulthdash",
              "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave", "ulw", "ulwave"})
            m.emplace(w, Kw::UlStyle);
        for (std::string_view w : {"emfblip", "wmetafile", "macpict", "dibitmap", "wbitmap", "pmmetafile"})
            m.emplace(w, Kw::Otherblip);
        for (std::string_view w : {"clbrdrt", "clbrdrl", "clbrdrb", "clbrdrr", "trbrdrt", "trbrdrl", "trbrdrb",
                                   "trbrdrr", "trbrdrh", "trbrdrv"})
            m.emplace(w, Kw::BorderTarget);
        for (std::string_view w : {"brdrs", "brdrth", "brdrsh", "brdrdb", "brdrdot", "brdrdash", "brdrhair",
                                   "brdrdashsm", "brdrdashd", "brdrdashdd", "brdrtriple", "brdrwavy"})
            m.emplace(w, Kw::BorderOn);
        return m;
    }();
    return t;
}

}  // namespace

Kw keyword(std::string_view word)
{
    const auto& t = table();
    const auto it = t.find(word);
    return it == t.end() ? Kw::Unknown : it->second;
}

}  // namespace rtf
