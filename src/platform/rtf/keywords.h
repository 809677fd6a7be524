#pragma once

#include <string_view>

namespace rtf {

// The control words the reader acts on. Words not listed are skipped.
enum class Kw {
    Unknown,
    // destinations
    Fonttbl, Colortbl, SkipDest, Pict, Container, Fldinst, Listtable, List, Listlevel, Leveltext,
    Listoverridetable, Listoverride, Listtext, Pn,
    // shapes: a picture is the value of the property "pib" of a shape's instructions
    Shp, Shpinst, Sn, Sv, Shprslt,
    // document
    Ansi, Mac, Pc, Pca, Ansicpg, Deff, Uc, U, Bin,
    // fonts and colours
    F, Fcharset, Cpg, Red, Green, Blue,
    // character
    Plain, B, I, Ul, UlOff, UlStyle, Strike, Striked, Fs, Cf, Cb, Super, Sub, Nosupersub, Up, Dn, V,
    Protect,
    // paragraph
    Pard, Par, Line, Ql, Qr, Qc, Qj, Li, Ri, Fi, Sb, Sa, Sl, Slmult, Tx, Tqr, Tqc, Tqdec, Intbl, Itap,
    Ls, Ilvl, Pagebb, Page, Tab, Cell, Nestcell, Row, Nestrow, Trowd, Cellx, BorderTarget, BorderOn,
    Clmgf, Clmrg, Clvmgf, Clvmrg,
    // characters named by a word
    Emdash, Endash, Emspace, Enspace, Qmspace, Bullet, Lquote, Rquote, Ldblquote, Rdblquote, Zwj, Zwnj,
    // lists
    Listid, Levelnfc,
    Pnlvlblt, Pnlvlbody, Pndec, Pnucltr, Pnlcltr, Pnucrm, Pnlcrm,
    // pictures
    Pngblip, Jpegblip, Otherblip, Picw, Pich, Picwgoal, Pichgoal, Picscalex, Picscaley,
};

Kw keyword(std::string_view word);

}
